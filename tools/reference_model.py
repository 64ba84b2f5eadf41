#!/usr/bin/env python3
"""An independent model of gustlife in plain Python: the calculation (in double arithmetic, not
the program's extended precision), the write forms (exact rational arithmetic) and the console and
report texts. It is used to check the expected files of the end-to-end tests: a difference
between its output and the program's points either at a fault or at a value that lies on a
rounding boundary, which then has to be settled by hand.

  tools/reference_model.py answers.txt console.out kavrel.out
"""
import math, sys
def run(SKR,CYA,GO0,GOK,HC,VC,TNAB,TKR,TCN,NNAD,NYEXP,KEF,PRM,SN1):
    HF=[0,3,5,7,9,12]; MFO=[0,0.51,0.05356,0.02178,0.01373,0.00979]; MC=[0,1.0025,1.0676,1.0061,0.9735,0.789]; RO0=0.125
    HR=[0,0,0.5,1,2,3,4,5,6,7,8,9,10,11,12,13,14,16,18]
    ROH=[0,0.125,0.1191,0.1134,0.1027,0.0927,0.0835,0.0751,0.0673,0.0601,0.0505,0.0475,0.0421,0.0371,0.0318,0.0271,0.0232,0.0169,0.0122]
    def PLOT(h):
        if h>=18: return 0.0122
        for k in range(1,18):
            if HR[k]<=h<HR[k+1]: return ROH[k]-(ROH[k]-ROH[k+1])/(HR[k+1]-HR[k])*(h-HR[k])
    M={1:4,2:3.83,3:4.15,4:4,5:4}[PRM]
    CFL={1:2344000000.0,2:9000*25**3.83,3:3500*29.2**4.15,4:4000*70.0**4,5:20000*(125/3)**4}[PRM]
    def DOL(see):
        SP=3*(CFL/500000)**(1/M)/KEF; S=see/10
        return 500000*(SP/S)**(M if S>SP else 4)
    VNAB=VC*0.63; VNABM=VC*0.9; VCN=VC*0.6; A=0.73; B=1; TTP=TKR+TNAB+TCN
    H={};VO={};GO={};L={};TAU={}
    wt=lambda t: GO0-(GO0-GOK)/TTP*t
    if HC<=3:
        DT=TNAB/4; T=DT/2
        for j in range(1,5): H[j]=HC*(T/TNAB)**A; TAU[j]=T; VO[j]=(VC-VNAB)/TNAB*T+VNAB; L[j]=DT*VO[j]; GO[j]=wt(T); T+=DT
        DT=TKR/4; T=DT/2
        for j in range(5,9): H[j]=HC; VO[j]=VC; TAU[j]=T+TNAB; L[j]=DT*VC; GO[j]=wt(T+TNAB); T+=DT
        DT=TCN/4; T=DT/2
        for j in range(9,13): VO[j]=VC-(VC-VCN)/TCN*T; L[j]=DT*VO[j]; H[j]=HC-HC*(T/TCN)**B; TAU[j]=TKR+TNAB+T; GO[j]=wt(TKR+TNAB+T); T+=DT
        KJ=12
    else:
        TF={}
        for i in range(1,6):
            if HF[i]<=HC: TF[i]=TNAB*(HF[i]/HC)**(1/A); KNAB=i
        T0=0
        for i in range(1,KNAB+1):
            DT=TF[i]-T0; T=DT/2+T0; JR=i
            H[JR]=HC*(T/TNAB)**A; VO[JR]=(VNABM-VNAB)/TNAB*T+VNAB; L[JR]=DT*VO[JR]; TAU[JR]=T; GO[JR]=wt(T); T0=TF[i]
        DTCN=0 if HF[KNAB]==HC else TCN*(1-HF[KNAB]/HC)**(1/B)
        T0=TNAB-TF[KNAB]+DTCN; DT=(T0+TKR)/3; T=DT/2
        for j in range(JR+1,JR+4): H[j]=HC; VO[j]=VC; L[j]=DT*VC; TAU[j]=T+TF[KNAB]; GO[j]=wt(T+TF[KNAB]); T+=DT
        JR+=3
        TFC={}
        for i in range(1,KNAB+1):
            n=KNAB-i
            TFC[i]=TCN-DTCN if n==0 else (TCN-DTCN)*(1-HF[n]/HF[KNAB])**(1/B)
        T0=0
        for i in range(1,KNAB+1):
            DT=TFC[i]-T0; T=DT/2+T0; JE=i+JR
            VO[JE]=VC-(VC-VCN)/TCN*(DTCN+T); L[JE]=DT*VO[JE]; H[JE]=HF[KNAB]-HF[KNAB]*(T/(TCN-DTCN))**B
            GO[JE]=wt(TKR+TNAB+DTCN+T); TAU[JE]=TKR+TNAB+DTCN+T; T0=TFC[i]
        KJ=JE
    LCUM=sum(L.values())
    D={};DN={};MNY={};MW={};FOJ={};CNJ={}
    for j in range(1,KJ+1):
        R=PLOT(H[j]); V=VO[j]/3.6; VI=math.sqrt(R/RO0)*V; G=1000*GO[j]
        band=1 if H[j]<=3 else 2 if H[j]<=5 else 3 if H[j]<=7 else 4 if H[j]<=9 else 5
        FO=MFO[band]; C=MC[band]
        LAM=CYA*R*30/(2*G/SKR); KD=(1-math.exp(-LAM))*0.8/LAM; CN=CYA*VI*RO0*KD*C/(2*G/SKR)
        FOJ[j]=FO; CNJ[j]=CN
        for i in range(1,51):
            NYT=0.04*(i-0.5)
            W=(2*NYT*G/SKR)/(CYA*VI*RO0*KD); MW[i]=W; MNY[i,j]=NYT
            DG=G/(1000*GO0); S2=(1+NYT)*SN1*DG; S3=(1-NYT)*SN1*DG
            SE=0.01 if S2<0 else math.sqrt((S2-S3)*S2)
            DN[i,j]=math.exp(-NYT/CN)*(FO*L[j]/CN)*0.04; D[i,j]=DN[i,j]/DOL(SE)
    DC=sum(D[i,j] for i in range(1,51) for j in range(1,KJ+1))
    MDC={j:sum(D[i,j] for i in range(1,51)) for j in range(1,KJ+1)}
    DP=0;IP=0;NYP=0
    for i in range(1,51):
        for j in range(1,KJ+1):
            if D[i,j]>DP: DP=D[i,j]; IP=i; NYP=MNY[i,j]
    cls={i:sum(D[i,j] for j in range(1,KJ+1)) for i in range(1,51)}
    top=0;WP=0
    for i in range(1,51):
        if cls[i]>top: top=cls[i]; WP=MW[i]
    DPR=0;HP=VP=GP=0
    for j in range(1,KJ+1):
        if MDC[j]>DPR: DPR=MDC[j]; HP=H[j]; VP=VO[j]; GP=GO[j]
    # fit
    pts=[(MNY[i,j],DN[i,j]) for i in range(1,51) for j in range(1,KJ+1)]
    NC=0
    for p in pts: NC+=p[1]
    MFN=[NC]
    for k in range(1,len(pts)): MFN.append(MFN[-1]-pts[k-1][1])
    KIJ=len(pts)
    for k,m in enumerate(MFN):
        if m<0: KIJ=k+1-2; break
    A1=A2=A3=A4=0
    if KIJ<2 or any(MFN[k]==0 for k in range(KIJ)):
        KIJ=0
    for k in range(KIJ):
        y=math.log(MFN[k]); x=pts[k][0]; A1+=y*x; A2+=y; A3+=x; A4+=x*x
    n=KIJ
    if n<2 or A3*A3/n-A4==0:
        C1=FO1=float('nan')
    else:
        C1=(A1-A3*A2/n)/(A3*A3/n-A4); FO1=A2/n+A3*C1/n; C1=1/C1; FO1=math.exp(FO1)
    NYZVZ=None
    NYT=0
    for k in range(5000):
        F=sum(math.exp(-NYT/CNJ[j])*(FOJ[j]*L[j]) for j in range(1,KJ+1)); NYT+=0.0005
        if F<=0.694: NYZVZ=1+NYT; break
    nan=float('nan')
    A2=SN1*-0.5; SDIR=1.5*SN1*NYEXP
    if NYZVZ is None:
        NYZVZ=A1=DZVZ=DPOL=TRES=SEKV=nan
    else:
        A1=NYZVZ*SN1; NFF=DOL(math.sqrt((A1-A2)*A1)); DZVZ=1/NFF
        DPOL=DC+DZVZ; TRES=1/DPOL/NNAD; SEKV=math.exp(math.log(CFL/TRES)/M)
    IPN,IPK=IP-6,IP+7
    if IPN<=0: IPN,IPK=1,15
    IPK=min(IPK,50)
    return dict(KJ=KJ,H=H,VO=VO,GO=GO,L=L,TAU=TAU,LCUM=LCUM,DC=DC,TRES=TRES,SDIR=SDIR,SEKV=SEKV,
                DPOL=DPOL,DZVZ=DZVZ,SMAX=A1,SMIN=A2,NYZVZ=NYZVZ,C1=C1,FO1=FO1,KIJ=KIJ,IP=IP,NYP=NYP,
                WP=WP,DPR=DPR,HP=HP,VP=VP,GP=GP,MDC=MDC,MW=MW,D=D,IPN=IPN,IPK=IPK,
                FITUNDEF=C1!=C1,ZVZUNDEF=NYZVZ!=NYZVZ)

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
        L.append(fixed(r['MW'][i], 3, 1) + b'  ' + b''.join(fixed(r['D'][i, j] * 1e8, 6, 1) for j in range(1, KJ + 1)) + b'  ')
    L += [G, G, cp('          Повреждение за типовой полет по режимам полета'), G,
          b'   j   ' + b''.join(integer(j, 3) + b'   ' for j in range(1, KJ + 1)) + b'  ', G,
          b'dj*1e7' + b''.join(fixed(r['MDC'][j] * 1e7, 6, 1) for j in range(1, KJ + 1)) + b'  ', G, G]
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
