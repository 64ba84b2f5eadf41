#!/usr/bin/env python3
"""An independent model of gustlife in Python: the calculation (with mpmath at a 64-bit
significand for every formula and a rounding to double at every store, as the program computes),
the write forms (exact rational arithmetic) and the console and report texts. It is used to make
and check the expected files of the end-to-end tests.

  tools/reference_model.py answers.txt console.out kavrel.out
"""
import math, sys
from mpmath import mp, mpf

# Every stored real is a double; every formula is evaluated with a 64-bit significand (the x87
# extended format) and rounded to double when stored. E() lifts a stored double, st() stores.
mp.prec = 64
def E(x): return mpf(x)
def st(x): return float(x)
def P(x, y): return mp.exp(y * mp.log(x))  # x^y as exp(y ln x)
L_ = mpf  # a decimal constant of a formula, rounded to 64 bits: L_('0.63')

HR = [0, 0, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18]
ROH = [0, 0.125, 0.1191, 0.1134, 0.1027, 0.0927, 0.0835, 0.0751, 0.0673, 0.0601, 0.0505, 0.0475,
       0.0421, 0.0371, 0.0318, 0.0271, 0.0232, 0.0169, 0.0122]
HF = [0, 3.0, 5.0, 7.0, 9.0, 12.0]
MFO = [0, 0.51, 0.05356, 0.02178, 0.01373, 0.00979]
MC = [0, 1.0025, 1.0676, 1.0061, 0.9735, 0.789]
RO0 = 0.125

def PLOT(HT):
    if HT >= HR[18]: return ROH[18]
    for k in range(1, 18):
        if HR[k] <= HT < HR[k + 1]:
            return st(E(ROH[k]) - (E(ROH[k]) - E(ROH[k + 1])) / (E(HR[k + 1]) - E(HR[k])) * (E(HT) - E(HR[k])))
    return ROH[1]

def run(SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR, TCN, NNAD, NYEXP, KEF, PRM, SN1):
    # material
    if PRM == 1: M, CFL = 4.0, 2344000000.0
    elif PRM == 2: M = st(L_('3.83')); CFL = st(9000 * P(L_(25), E(M)))
    elif PRM == 3: M = st(L_('4.15')); CFL = st(3500 * P(L_('29.2'), E(M)))
    elif PRM == 4: M = 4.0; CFL = st(4000 * P(L_(70), E(M)))
    else: M = 4.0; CFL = st(20000 * P(L_(125) / 3, E(M)))

    def DOL(SEE):
        NP = 500000.0
        SP = st(3 * P(E(CFL) / E(NP), 1 / E(M)) / E(KEF))
        S = st(E(SEE) / 10)
        if S > SP: return st(E(NP) * P(E(SP) / E(S), E(M)))
        return st(E(NP) * P(E(SP) / E(S), 4))

    # flight profile
    VNAB = st(E(VC) * L_('0.63')); VNABM = st(E(VC) * L_('0.9')); VCN = st(E(VC) * L_('0.6'))
    A = 0.73; B = 1.0
    TTP = st(E(TKR) + E(TNAB) + E(TCN))
    KE = 1
    H = {}; VO = {}; GO = {}; L = {}; TAU = {}
    def weight(t): return st(E(GO0) - (E(GO0) - E(GOK)) / E(TTP) * t)
    if HC <= HF[1]:
        KE = 4; KKR = 4; KJ = KE * 2 + KKR
        LNAB = 0.0; DT = st(E(TNAB) / KE); T = st(E(DT) / 2)
        for j in range(1, KE + 1):
            H[j] = st(E(HC) * P(E(T) / E(TNAB), E(A))); TAU[j] = T
            VO[j] = st((E(VC) - E(VNAB)) / E(TNAB) * E(T) + E(VNAB)); L[j] = st(E(DT) * E(VO[j]))
            LNAB = st(E(LNAB) + E(L[j])); GO[j] = weight(E(T)); T = st(E(T) + E(DT))
        LGP = 0.0; DT = st(E(TKR) / KKR); T = st(E(DT) / 2)
        for j in range(KE + 1, KE + KKR + 1):
            H[j] = HC; VO[j] = VC; TAU[j] = st(E(T) + E(TNAB)); L[j] = st(E(DT) * E(VC))
            LGP = st(E(LGP) + E(L[j])); GO[j] = weight(E(T) + E(TNAB)); T = st(E(T) + E(DT))
        LCN = 0.0; DT = st(E(TCN) / KE); T = st(E(DT) / 2)
        for j in range(KE + KKR + 1, KE + KKR + KE + 1):
            VO[j] = st(E(VC) - (E(VC) - E(VCN)) / E(TCN) * E(T)); L[j] = st(E(DT) * E(VO[j]))
            H[j] = st(E(HC) - E(HC) * P(E(T) / E(TCN), E(B))); TAU[j] = st(E(TKR) + E(TNAB) + E(T))
            LCN = st(E(LCN) + E(L[j])); GO[j] = weight(E(TKR) + E(TNAB) + E(T)); T = st(E(T) + E(DT))
    else:
        TF = {}
        for i in range(1, 6):
            if HF[i] <= HC: TF[i] = st(E(TNAB) * P(E(HF[i]) / E(HC), 1 / E(A))); KNAB = i
        LNAB = 0.0; T0 = 0.0
        for i in range(1, KNAB + 1):
            DT = st((E(TF[i]) - E(T0)) / KE); T = st(E(DT) / 2 + E(T0))
            for m in range(1, KE + 1):
                JR = (i - 1) * KE + m
                H[JR] = st(E(HC) * P(E(T) / E(TNAB), E(A)))
                VO[JR] = st((E(VNABM) - E(VNAB)) / E(TNAB) * E(T) + E(VNAB))
                L[JR] = st(E(DT) * E(VO[JR])); TAU[JR] = T; LNAB = st(E(LNAB) + E(L[JR]))
                GO[JR] = weight(E(T)); T = st(E(T) + E(DT))
            T0 = TF[i]
        LGP = 0.0; KKR = 3
        DTCN = 0.0 if HF[KNAB] == HC else st(E(TCN) * P(1 - E(HF[KNAB]) / E(HC), 1 / E(B)))
        T0 = st(E(TNAB) - E(TF[KNAB]) + E(DTCN)); DT = st((E(T0) + E(TKR)) / KKR)
        T = st(E(DT) / 2)
        for j in range(JR + 1, JR + KKR + 1):
            H[j] = HC; VO[j] = VC; L[j] = st(E(DT) * E(VC)); TAU[j] = st(E(T) + E(TF[KNAB]))
            LGP = st(E(LGP) + E(L[j])); GO[j] = weight(E(T) + E(TF[KNAB])); T = st(E(T) + E(DT))
        JR = JR + KKR
        TFC = {}
        for i in range(1, KNAB + 1):
            n = KNAB - i
            if n == 0: TFC[i] = st(E(TCN) - E(DTCN))
            else: TFC[i] = st((E(TCN) - E(DTCN)) * P(1 - E(HF[n]) / E(HF[KNAB]), 1 / E(B)))
        LCN = 0.0; T0 = 0.0
        for i in range(1, KNAB + 1):
            DT = st((E(TFC[i]) - E(T0)) / KE); T = st(E(DT) / 2 + E(T0))
            for m in range(1, KE + 1):
                JE = (i - 1) * KE + JR + m
                VO[JE] = st(E(VC) - (E(VC) - E(VCN)) / E(TCN) * (E(DTCN) + E(T)))
                L[JE] = st(E(DT) * E(VO[JE])); LCN = st(E(LCN) + E(L[JE]))
                H[JE] = st(E(HF[KNAB]) - E(HF[KNAB]) * P(E(T) / (E(TCN) - E(DTCN)), E(B)))
                GO[JE] = weight(E(TKR) + E(TNAB) + E(DTCN) + E(T))
                TAU[JE] = st(E(TKR) + E(TNAB) + E(DTCN) + E(T)); T = st(E(T) + E(DT))
            T0 = TFC[i]
        KJ = JE
    LCUM = st(E(LGP) + E(LNAB) + E(LCN))
    KI = 50

    # gust response and damage
    R = {}; V = {}; VI = {}; G = {}; FOJ = {}; CNJ = {}
    for j in range(1, KJ + 1): R[j] = PLOT(H[j])
    for j in range(1, KJ + 1):
        V[j] = st(E(VO[j]) / L_('3.6')); VI[j] = st(mp.sqrt(E(R[j]) / E(RO0)) * E(V[j]))
        G[j] = st(1000 * E(GO[j]))
    MW = {}; MNY = {}; DN = {}; D = {}
    for j in range(1, KJ + 1):
        h = H[j]
        band = 1 if h <= 3 else 2 if h <= 5 else 3 if h <= 7 else 4 if h <= 9 else 5
        FO = MFO[band]; C = MC[band]
        DNY = st(mpf(2) / KI); NYT = st(E(DNY) / 2)
        LAM = st(E(CYA) * E(R[j]) * 30 / (2 * E(G[j]) / E(SKR)))
        KD = st((1 - mp.exp(-E(LAM))) * L_('0.8') / E(LAM))
        CN = st(E(CYA) * E(VI[j]) * E(RO0) * E(KD) * E(C) / (2 * E(G[j]) / E(SKR)))
        FOJ[j] = FO; CNJ[j] = CN
        for i in range(1, KI + 1):
            W = st((2 * E(NYT) * E(G[j]) / E(SKR)) / (E(CYA) * E(VI[j]) * E(RO0) * E(KD)))
            MNY[i, j] = NYT; MW[i] = W
            DG = st(E(G[j]) / (1000 * E(GO0)))
            S2 = st((1 + E(NYT)) * E(SN1) * E(DG)); S3 = st((1 - E(NYT)) * E(SN1) * E(DG))
            SE = st(L_('0.01')) if S2 < 0 else st(mp.sqrt((E(S2) - E(S3)) * E(S2)))
            NFF = DOL(SE)
            DN[i, j] = st(mp.exp(-E(NYT) / E(CN)) * (E(FO) * E(L[j]) / E(CN)) * E(DNY))
            D[i, j] = st(E(DN[i, j]) / E(NFF))
            NYT = st(E(NYT) + E(DNY))
    DC = 0.0
    for i in range(1, KI + 1):
        for j in range(1, KJ + 1): DC = st(E(DC) + E(D[i, j]))

    # worst cases
    MDC = {}
    for j in range(1, KJ + 1):
        MDC[j] = 0.0
        for i in range(1, KI + 1): MDC[j] = st(E(MDC[j]) + E(D[i, j]))
    DP = 0.0; IP = 0; NYP = 0.0
    for i in range(1, KI + 1):
        for j in range(1, KJ + 1):
            if D[i, j] > DP: DP = D[i, j]; NYP = MNY[i, j]; IP = i
    IPN, IPK = IP - 6, IP + 7
    if IPN <= 0: IPN, IPK = 1, 15
    IPK = min(IPK, KI)
    top = 0.0; WP = 0.0
    for i in range(1, KI + 1):
        c = 0.0
        for j in range(1, KJ + 1): c = st(E(c) + E(D[i, j]))
        if c > top: top = c; WP = MW[i]
    DPR = 0.0; HP = VP = GP = 0.0
    for j in range(1, KJ + 1):
        c = 0.0
        for i in range(1, KI + 1): c = st(E(c) + E(D[i, j]))
        if c > DPR: DPR = c; VP = VO[j]; HP = H[j]; GP = GO[j]

    # exceedance curve and fit: the cells arrive in non-decreasing increments, and the sort keeps
    # that order (equal increments stay in collection order)
    VNY = [None]; MDN = [None]
    for i in range(1, KI + 1):
        for j in range(1, KJ + 1): VNY.append(MNY[i, j]); MDN.append(DN[i, j])
    KIJ = KI * KJ
    for p in range(1, KIJ):
        J1 = p
        for q in range(p + 1, KIJ + 1):
            if VNY[q] < VNY[J1]: J1 = q
        VNY[p], VNY[J1] = VNY[J1], VNY[p]; MDN[p], MDN[J1] = MDN[J1], MDN[p]
    NC = 0.0
    for k in range(1, KIJ + 1): NC = st(E(NC) + E(MDN[k]))
    MFN = [None, NC]
    for k in range(2, KIJ + 1): MFN.append(st(E(MFN[k - 1]) - E(MDN[k - 1])))
    for k in range(1, KIJ + 1):
        if MFN[k] < 0: KIJ = k - 2; break
    nan = float('nan')
    if KIJ < 2 or any(MFN[k] == 0 for k in range(1, KIJ + 1)):
        C1 = FO1 = nan
    else:
        A1 = A2 = A3 = A4 = 0.0
        for k in range(1, KIJ + 1):
            MFL = st(mp.log(E(MFN[k])))
            A1 = st(E(A1) + E(MFL) * E(VNY[k])); A2 = st(E(A2) + E(MFL))
            A3 = st(E(A3) + E(VNY[k])); A4 = st(E(A4) + E(VNY[k]) * E(VNY[k]))
        n = KIJ
        den = E(A3) * E(A3) / n - E(A4)
        if den == 0:
            C1 = FO1 = nan
        else:
            C1 = st((E(A1) - E(A3) * E(A2) / n) / den)
            FO1 = st(E(A2) / n + E(A3) * E(C1) / n)
            C1 = st(1 / E(C1)) if C1 != 0 else math.inf
            FO1 = st(mp.exp(E(FO1)))
            if not (math.isfinite(C1) and math.isfinite(FO1)): C1 = FO1 = nan

    # ground-air-ground cycle and life
    DNY = st(L_('0.0005')); NYT = 0.0; NYZVZ = None
    for k in range(5000):
        FCJJ = 0.0
        for j in range(1, KJ + 1):
            FCJJ = st(E(FCJJ) + mp.exp(-E(NYT) / E(CNJ[j])) * (E(FOJ[j]) * E(L[j])))
        NYT = st(E(NYT) + E(DNY))
        if E(FCJJ) <= L_('0.694'): NYZVZ = st(1 + E(NYT)); break
    A2 = st(E(SN1) * L_('-0.5')); SDIR = st(L_('1.5') * E(SN1) * E(NYEXP))
    if NYZVZ is None:
        NYZVZ = A1 = DZVZ = DPOL = TRES = SEKV = nan
    else:
        A1 = st(E(NYZVZ) * E(SN1)); NFF = DOL(st(mp.sqrt((E(A1) - E(A2)) * E(A1))))
        DZVZ = st(1 / E(NFF)); DPOL = st(E(DC) + E(DZVZ)); TRES = st((1 / E(DPOL)) / E(NNAD))
        SEKV = st(mp.exp(mp.log(E(CFL) / E(TRES)) / E(M)))
    D8 = {k: st(L_('1e8') * E(v)) for k, v in D.items()}
    MDC7 = {j: st(E(v) * L_('1e7')) for j, v in MDC.items()}
    return dict(KJ=KJ, H=H, VO=VO, GO=GO, L=L, TAU=TAU, LCUM=LCUM, DC=DC, TRES=TRES, SDIR=SDIR,
                SEKV=SEKV, DPOL=DPOL, DZVZ=DZVZ, SMAX=A1, SMIN=A2, NYZVZ=NYZVZ, C1=C1, FO1=FO1,
                KIJ=KIJ, IP=IP, NYP=NYP, WP=WP, DPR=DPR, HP=HP, VP=VP, GP=GP, MDC7=MDC7, MW=MW,
                D8=D8, IPN=IPN, IPK=IPK, FITUNDEF=C1 != C1, ZVZUNDEF=NYZVZ != NYZVZ)

from fractions import Fraction

# ---- write forms ----------------------------------------------------------------------------
def _enlarged(a):
    F = Fraction(a)
    I = F.numerator // F.denominator
    return I + (F - I) * (1 + Fraction(1, 2**52))

def _e10(V):
    k = len(str(V.numerator // V.denominator)) - 1 if V >= 1 else -1
    while Fraction(10) ** k > V: k -= 1
    while Fraction(10) ** (k + 1) <= V: k += 1
    return k

def _round(V, p):  # half up at 10^p
    q = V / Fraction(10) ** p + Fraction(1, 2)
    return q.numerator // q.denominator

def _special(v, w):
    t = 'NaN' if v != v else ('+Inf' if v > 0 else '-Inf')
    t = {'NaN': 'н/о'.encode('cp866'), '+Inf': b'+Inf', '-Inf': b'-Inf'}[t]
    return b' ' * max(0, w - len(t)) + t

def sci(v, w):
    if v != v or v in (math.inf, -math.inf): return _special(v, w)
    s = 15 if w >= 22 else (w - 7 if w >= 9 else 2)
    neg = math.copysign(1, v) < 0
    a = abs(v)
    if a == 0:
        R, e = 10 ** (s - 1), 0
        digits = '0' * s
    else:
        V = _enlarged(a); e = _e10(V); R = _round(V, e - s + 1)
        if R == 10 ** s: R //= 10; e += 1
        digits = str(R)
    t = ('-' if neg else ' ') + digits[0] + '.' + digits[1:] + 'E' + ('+' if e >= 0 else '-') + '%03d' % abs(e)
    return (' ' * max(0, w - len(t)) + t).encode()

def fixed(v, w, d):
    if v != v or v in (math.inf, -math.inf): return _special(v, w)
    d = min(d, 15)
    neg = math.copysign(1, v) < 0
    a = abs(v)
    if a == 0:
        X = 0
    else:
        V = _enlarged(a); e = _e10(V)
        if _round(V, e - 14) * Fraction(10) ** (e - 14) >= Fraction(10) ** 36:
            t = sci(v, 22)
            return b' ' * max(0, w - len(t)) + t
        p = max(-d, e - 14)
        X = _round(V, p) * 10 ** (p + d)
    s = str(X).rjust(d + 1, '0')
    t = s[:len(s) - d] + ('.' + s[len(s) - d:] if d > 0 else '')
    t = ('-' if neg else '') + t
    return (' ' * max(0, w - len(t)) + t).encode()

def integer(v, w):
    return str(v).rjust(w).encode()

# ---- texts ----------------------------------------------------------------------------------
def cp(t): return t.encode('cp866')
CRLF = b'\r\n'
AUTHORSHIP = [cp(t).rjust(74) for t in (
    'gustlife: ресурс нижней панели крыла неманевренного самолета',
    'по спектру порывов и циклу земля-воздух-земля типового полета',
    'учебная программа по прочности авиаконструкций, 2026 г.')]
PROMPTS = ['Ваша фамилия   ', 'Дата   ', 'Тип самолета   ', 'Площадь крыла, м2 = ',
    'Производная коэффициента подъемной силы по углу атаки, 1/рад = ',
    'Максимальный (взлетный) вес самолета, т = ', 'Минимальный вес самолета в типовом полете,т = ',
    'Высота крейсерского полета, км = ', 'Скорость крейсерского полета, км/час = ',
    'Время набора высоты, час = ', 'Время крейсерского полета, час = ', 'Время снижения, час = ',
    'Суммарный коэффициент надежности= ', 'Эксплуатационная перегрузка  ny=  ',
    'Эффективный коэффициент концентрации напряжений= ',
    'Признак материала, 1 - обшивка Д16АТ, 2 - лонжерон Д16чТ, 3 - стрингер Д16Т,\r\n'
    '4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = ',
    'Номинальное напряжение при единичной перегрузке,  МПа =   ']

def banner():
    lines = [b'  ' + cp('ПРОГРАММА ДЛЯ РАСЧЕТА РЕСУРСА КОНСТРУКЦИИ КРЫЛА НЕМАНЕВРЕННОГО САМОЛЕТА'),
             b' ' * 20 + cp('С УЧЕТОМ ПРОФИЛЯ ТИПОВОГО ПОЛЕТА') + b' ', b' ' * 27 + cp('(учебная версия)'),
             b''] + AUTHORSHIP + [b'', b'']
    return b''.join(l + CRLF for l in lines)

def summary(r, NNAD):
    lines = [b' ' * 10 + cp('НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ'),
        b' ' + cp('Суммарное повреждение элемента с учетом наработки на профилях полета'),
        b' ' * 10 + b'dc= ' + sci(r['DC'], 12) + b' ' * 6 + b'Tres=' + fixed(r['TRES'], 6, 0) +
        b' ' * 4 + b'Sdir=' + fixed(r['SDIR'], 5, 2) + b' ' * 4 + b'Sekv=' + fixed(r['SEKV'], 5, 2),
        b' ' + cp('Повреждение от спектра маневренных нагрузок на профилях полета'),
        b' ' + cp('max и min напряжения  и перегрузка цикла ЗВЗ'),
        b'          Dpol           dzvz        Szvzmax   Szvzmin   nyzvz',
        b' ' * 6 + sci(r['DPOL'], 12) + b' ' * 4 + sci(r['DZVZ'], 12) + b' ' * 4 + fixed(r['SMAX'], 4, 2) +
        b' ' * 4 + fixed(r['SMIN'], 4, 2) + b' ' * 4 + fixed(r['NYZVZ'], 4, 3),
        cp('Параметры интегрального повторения приращ. перегрузок, коэффициент надежности'),
        b' ' * 6 + b'c=' + fixed(r['C1'], 6, 3) + b' ' * 7 + b'Fo=' + fixed(r['FO1'], 6, 2) +
        b' ' * 21 + b'Nnad=' + fixed(NNAD, 4, 1),
        b' ']
    if r['ZVZUNDEF']:
        lines.append(cp('н/о: перегрузка цикла ЗВЗ больше 3.5 (вне диапазона поиска); цикл ЗВЗ, Dpol, Tres и Sekv не определены'))
    if r['FITUNDEF']:
        lines.append(cp('н/о: закон превышения приращений перегрузок по рассчитанной кривой не определен; c и Fo не вычислены'))
    return b''.join(l + CRLF for l in lines)

def report(r, a, name, date, tps):
    G = b'  '
    L = []
    L += [G, G + name, G + date, G, G, G, cp('               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ'), G,
          cp('            Перегрузки и усталостное повреждение крыла самолета  '), b' ' * 34 + tps, G, G, G,
          cp('                               Исходные данные'), G]
    L += [cp('Площадь крыла ') + fixed(a['SKR'], 4, 0) + cp(' м2') + cp('    Производная Су по углу атаки   ') +
          fixed(a['CYA'], 5, 3) + cp(' 1/рад'), b' ' * 24,
          cp('Взлетный вес ') + fixed(a['GO0'], 6, 2) + cp(' т') + cp('    Минимальный вес в типовом полете  ') +
          fixed(a['GOK'], 6, 2) + cp(' т'), b' ' * 22,
          cp('Высота       ') + fixed(a['HC'], 4, 1) + cp(' км') + cp('     cкорость крейсерского полета   ') +
          fixed(a['VC'], 4, 0) + cp(' км/час'), b' ' * 9,
          cp('Время  набора высоты,    крейсерского полета,   снижения    в часах'),
          b' ' * 11 + fixed(a['TNAB'], 4, 2) + b' ' * 16 + fixed(a['TKR'], 4, 2) + b' ' * 15 + fixed(a['TCN'], 4, 2),
          cp('Кнад= ') + fixed(a['NNAD'], 4, 2) + cp('   Kэф= ') + fixed(a['KEF'], 4, 2) +
          cp('   Напряжение при ny=1 и взлетном весе   ') + fixed(a['SN1'], 4, 1) + cp(' МПа'),
          cp('Эксплуатационная перегрузка  ny= ') + fixed(a['NYEXP'], 4, 2), G, G]
    KJ = r['KJ']
    L += [cp('                          Параметры режимов полета'),
          cp('             j   Высота   Скорость   Вес     Путь     Время'),
          cp('                   км      км/час     т       км       час')]
    for j in range(1, KJ + 1):
        L.append(b' ' * 12 + integer(j, 2) + fixed(r['H'][j], 8, 1) + b' ' + fixed(r['VO'][j], 8, 0) + b' ' +
                 fixed(r['GO'][j], 8, 2) + fixed(r['L'][j], 8, 0) + fixed(r['TAU'][j], 10, 2))
    L += [G, G, cp('                    Нижняя панель крыла '), G,
          cp('   Повреждение за один полет для различных скоростей порывов'),
          cp('                          и режимов полета'), b' W                           d[i,j]*1e8',
          cp('м/сек                   ')]
    for i in range(r['IPN'], r['IPK'] + 1):
        L.append(fixed(r['MW'][i], 3, 1) + b'  ' + b''.join(fixed(r['D8'][i, j], 6, 1) for j in range(1, KJ + 1)) + b'  ')
    L += [G, G, cp('          Повреждение за типовой полет по режимам полета'), G,
          b'   j   ' + b''.join(integer(j, 3) + b'   ' for j in range(1, KJ + 1)) + b'  ', G,
          b'dj*1e7' + b''.join(fixed(r['MDC7'][j], 6, 1) for j in range(1, KJ + 1)) + b'  ', G, G]
    L += [cp('     Максимально повреждающая скорость порыва для всех режимов полета'),
          cp('                 и соответствующее приращение перегрузки'),
          b' ' * 22 + fixed(r['WP'], 5, 2) + cp(' м/сек') + b' ' * 8 + fixed(r['NYP'], 6, 2), G]
    L += [cp('               Максимально повреждающий режим полета'),
          cp(' высота    скорость полета     вес самолета   повреждение за режим'),
          fixed(r['HP'], 5, 2) + cp('км') + b' ' * 4 + fixed(r['VP'], 6, 0) + cp(' км/час') + b' ' * 10 +
          fixed(r['GP'], 6, 2) + cp('т') + b' ' * 9 + sci(r['DPR'], 11), G, G]
    L += [cp('                       Параметры цикла ЗВЗ'),
          cp('   перегрузка     максимальное и минимальное напряжения цикла'),
          b' ' * 4 + fixed(r['NYZVZ'], 6, 2) + b' ' * 8 + fixed(r['SMAX'], 6, 1) + cp(' МПа') + b' ' * 7 +
          fixed(r['SMIN'], 6, 1) + cp(' МПа'), G]
    L += [cp('                      Повреждение за полет '),
          cp('       спектр              цикл ЗВЗ             суммарное'),
          b'   dc=' + sci(r['DC'], 12) + b'     dzvz=' + sci(r['DZVZ'], 12) + b'    Dpol=' + sci(r['DPOL'], 12), G]
    L += [cp('Параметры интегрального превышения приращений перегрузок за один полет,'), cp('дальность полета'),
          b'      c=' + fixed(r['C1'], 6, 3) + b'       Fo=' + fixed(r['FO1'], 6, 2) + b'                  L=' +
          fixed(r['LCUM'], 5, 0) + cp(' км'), G]
    L += [cp('Kоэффициент надежности, эффективный коэффициент концентрации напряжений'),
          cp('                 Nнадежн=') + fixed(a['NNAD'], 4, 1) + cp('        Kэф=') + fixed(a['KEF'], 5, 2), G, G]
    L += [cp('Ресурс элемента конструкции, напряжение в элементе при перегрузке ny=1,'),
          cp('директивное расчетное напряжение, обеспечивающее при проектировании'),
          cp('                         рассчитанный ресурс'), G,
          b'      Tres=' + fixed(r['TRES'], 6, 0) + cp(' полетов') + b'        Sn1=' + fixed(a['SN1'], 5, 1) +
          cp(' МПа') + cp('      Sдир= ') + fixed(r['SDIR'], 5, 1) + cp(' МПа'), G]
    L += AUTHORSHIP
    assert len(L) == 81 + KJ + r['IPK'] - r['IPN'] + 1
    return b''.join(l + CRLF for l in L)

NAMES = ['SKR', 'CYA', 'GO0', 'GOK', 'HC', 'VC', 'TNAB', 'TKR', 'TCN', 'NNAD', 'NYEXP', 'KEF', 'PRM', 'SN1']

if __name__ == '__main__':
    lines = open(sys.argv[1], 'rb').read().split(b'\n')
    name, date, tps = lines[0][:20], lines[1][:10], lines[2][:10]
    vals = [float(x) for x in lines[3:17]]
    a = dict(zip(NAMES, vals)); a['PRM'] = int(a['PRM'])
    r = run(*[a[n] for n in NAMES])
    console = banner() + b''.join(cp(p) for p in PROMPTS) + summary(r, a['NNAD'])
    notes = []
    if r['FITUNDEF']:
        notes.append('FITUNDEF')
    if r['ZVZUNDEF']:
        notes.append('ZVZUNDEF')
    open(sys.argv[2], 'wb').write(console)
    open(sys.argv[3], 'wb').write(report(r, a, name, date, tps))
    if notes: print('undefined:', *notes)
