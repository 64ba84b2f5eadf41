"""Runs of the built program on a real pseudo-terminal.

The program's standard input and output (and, where a case says so, its standard error) are the
slave side of a pseudo-terminal made with os.openpty; the test types on the master side and reads
what the program shows. The terminal does not echo (the typed text would mix with the program's
own) and passes output bytes unchanged, so the bytes read are the bytes the program wrote.

Usage: terminal_test.py GUSTLIFE_EXE TEST_DATA_DIR EXAMPLES_DIR [unittest arguments]
"""

import os
import select
import subprocess
import sys
import tempfile
import termios
import time
import unittest

EXE = DATA = EXAMPLES = None

UTF8_LOCALE = {"LANG": "C.UTF-8"}
PLAIN_LOCALE = {"LANG": "C"}


def cp866(text):
    return text.encode("cp866")


def quiet_terminal():
    """A pseudo-terminal without echo and without output processing: (master, slave)."""
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST  # output bytes as written (no LF -> CR LF)
    attrs[3] &= ~(termios.ECHO | termios.ECHONL)
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


class Run:
    def __init__(self, code, console, errors, report):
        self.code = code
        self.console = console  # bytes shown on the terminal (standard output)
        self.errors = errors  # bytes of standard error
        self.report = report  # bytes of kavrel.out, or None


def drain(fds, proc, timeout):
    """Reads every master in fds until the program has ended and nothing more comes."""
    got = {fd: b"" for fd in fds}
    open_fds = set(fds)
    deadline = time.monotonic() + timeout
    while open_fds and time.monotonic() < deadline:
        ready, _, _ = select.select(list(open_fds), [], [], 0.1)
        for fd in ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # EIO: every slave side closed
                chunk = b""
            if chunk:
                got[fd] += chunk
            else:
                open_fds.discard(fd)
        if not ready and proc.poll() is not None:
            break
    return got


def run_on_terminal(args, typed, locale, *, stdin_terminal=True, stdout_terminal=True,
                    stderr_terminal=False, timeout=60, folder=None):
    """Runs the program in a fresh folder (or `folder`) with `typed` as what is typed.

    Standard input and output are one terminal (either may be a file instead); standard error is
    a file, or a terminal of its own."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    env.update(locale)
    own = None
    if folder is None:
        own = tempfile.TemporaryDirectory()
        folder = own.name
    master, slave = quiet_terminal()
    err_master = err_slave = None
    if stderr_terminal:
        err_master, err_slave = quiet_terminal()
    with tempfile.TemporaryFile() as err_file, tempfile.TemporaryFile() as out_file, \
            tempfile.TemporaryFile() as in_file:
        in_file.write(typed)
        in_file.seek(0)
        proc = subprocess.Popen(
            [EXE] + args, cwd=folder, env=env,
            stdin=slave if stdin_terminal else in_file,
            stdout=slave if stdout_terminal else out_file,
            stderr=err_slave if stderr_terminal else err_file,
            close_fds=True)
        os.close(slave)
        if err_slave is not None:
            os.close(err_slave)
        if stdin_terminal and typed:
            os.write(master, typed)
        masters = [master] + ([err_master] if err_master is not None else [])
        got = drain(masters, proc, timeout)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            code = proc.wait()
        # A program that outlived the reading's deadline wrote its last bytes after it: they wait
        # in the terminal until read.
        for fd, chunk in drain(masters, proc, 5).items():
            got[fd] += chunk
        os.close(master)
        if err_master is not None:
            os.close(err_master)
        console = got[master] if stdout_terminal else (out_file.seek(0), out_file.read())[1]
        errors = got[err_master] if stderr_terminal else (err_file.seek(0), err_file.read())[1]
    report_path = os.path.join(folder, "kavrel.out")
    report = None
    if os.path.isfile(report_path):
        with open(report_path, "rb") as f:
            report = f.read()
    if own is not None:
        own.cleanup()
    return Run(code, console, errors, report)


def run_piped(args, typed, locale=PLAIN_LOCALE):
    return run_on_terminal(args, typed, locale, stdin_terminal=False, stdout_terminal=False)


def example(name):
    with open(os.path.join(EXAMPLES, name + ".txt"), "rb") as f:
        return f.read()


def data(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


def with_answer(answers, k, value):
    """The answer lines with answer k (1..17) replaced by `value`."""
    lines = answers.split(b"\n")
    lines[k - 1] = value
    return b"\n".join(lines)


# Prompts, in CP866.
AREA_PROMPT = cp866("Площадь крыла, м2 = ")
CLIMB_PROMPT = cp866("Время набора высоты, час = ")
MATERIAL_PROMPT = cp866("4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = ")


class Encoding(unittest.TestCase):
    """The console follows the terminal; files and pipes keep the classic bytes."""

    def test_utf8_terminal_gets_the_console_in_utf8_and_the_report_in_cp866(self):
        typed = example("band_split_10km") + b"\n"
        for var in ("LANG", "LC_CTYPE", "LC_ALL"):
            with self.subTest(var=var):
                run = run_on_terminal([], typed, {"LANG": "C", var: "ru_RU.UTF-8"})
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.console,
                                 data("band_split_10km.console").decode("cp866").encode())
                self.assertEqual(run.report, data("band_split_10km.kavrel"))

    def test_plain_terminal_and_forced_cp866_are_the_classic_run(self):
        typed = example("band_split_10km") + b"\n"
        cases = [([], PLAIN_LOCALE), ([], {"LANG": "ru_RU.KOI8-R"}),
                 ([], {"LC_ALL": "C", "LANG": "C.UTF-8"}), (["--cp866"], UTF8_LOCALE),
                 (["--encoding", "cp866"], UTF8_LOCALE)]
        for args, locale in cases:
            with self.subTest(args=args, locale=locale):
                run = run_on_terminal(args, typed, locale)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.console, data("band_split_10km.console"))
                self.assertEqual(run.report, data("band_split_10km.kavrel"))

    def test_output_to_a_file_is_classic_on_a_utf8_locale(self):
        typed = example("band_split_10km") + b"\n"
        run = run_on_terminal([], typed, UTF8_LOCALE, stdout_terminal=False)
        self.assertEqual(run.code, 0)
        self.assertEqual(run.console, data("band_split_10km.console"))

    def test_typed_utf8_text_is_stored_as_cp866(self):
        typed = with_answer(example("band_split_10km"), 1, "Иванов".encode()) + b"\n"
        run = run_on_terminal([], typed, UTF8_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertIn(cp866("Иванов"), run.report)
        self.assertEqual(run.errors, b"")
        # A terminal whose locale names no UTF-8 reads it as CP866, and says what to do.
        run = run_on_terminal([], typed, PLAIN_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertIn("  Иванов\r\n".encode(), run.report)
        self.assertEqual(run.errors, cp866("gustlife: предупреждение: ответы на входе программы: "
                                           "похоже на UTF-8: запустите с -u.\n"))

    def test_utf8_option_makes_the_report_utf8_too(self):
        typed = example("band_split_10km") + b"\n"
        run = run_on_terminal(["--utf8"], typed, PLAIN_LOCALE)
        self.assertEqual(run.report, data("band_split_10km.kavrel").decode("cp866").encode())

    def test_lines_on_standard_error_follow_the_locale(self):
        typed = with_answer(example("band_split_10km"), 6, b"1,5") + b"\n"
        line = ('gustlife: ответ на вопрос 6 (максимальный (взлетный) вес) "1,5": нужна '
                'десятичная точка, а не запятая (например 1.5).\n')
        for locale, encoded in ((UTF8_LOCALE, line.encode()), (PLAIN_LOCALE, cp866(line))):
            with self.subTest(locale=locale):
                run = run_piped([], typed, locale)
                self.assertEqual(run.code, 106)
                self.assertEqual(run.errors, encoded)


class Typos(unittest.TestCase):
    """A malformed typed answer is named and asked again; --strict and pipes end the run."""

    CASES = [
        (10, b"0,5", b"0.5", "нужна десятичная точка, а не запятая"),
        (4, "200м2".encode(), b"200", "единицу измерения не пишут"),
        (5, b"abc", b"5", "нужно число"),
        (16, b"1.0", b"2", "нужен целый код материала"),
        (16, b"40000", b"2", "код материала вне диапазона"),
        (17, b"8" * 300, b"80", "число длиннее 255 знаков"),
    ]

    def test_typo_is_asked_again_and_costs_nothing(self):
        answers = example("band_split_10km")
        for k, bad, good, why in self.CASES:
            with self.subTest(question=k, answer=bad[:10]):
                typed = with_answer(answers, k, bad + b"\n" + good) + b"\n"
                run = run_on_terminal([], typed, UTF8_LOCALE)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.report, data("band_split_10km.kavrel"))
                errors = run.errors.decode()
                self.assertIn("ответ на вопрос %d" % k, errors)
                self.assertIn(why, errors)
                self.assertTrue(errors.endswith("; ответьте еще раз.\n"), errors)
                self.assertEqual(errors.count("\n"), 1)
                # The console is the dialogue's with the question asked twice.
                prompt = (MATERIAL_PROMPT if k == 16 else AREA_PROMPT if k == 4
                          else CLIMB_PROMPT if k == 10 else None)
                if prompt is not None:
                    self.assertEqual(run.console.count(prompt.decode("cp866").encode()), 2)

    def test_strict_and_piped_input_end_as_the_classic_run(self):
        typed = with_answer(example("band_split_10km"), 10, b"0,5\n0.5") + b"\n"
        piped = run_piped([], typed)
        self.assertEqual(piped.code, 106)
        strict = run_on_terminal(["--strict"], typed, PLAIN_LOCALE)
        self.assertEqual(strict.code, 106)
        self.assertEqual(strict.console, piped.console)
        self.assertEqual(strict.errors, piped.errors)
        # Input from a file with the console on a terminal: the classic ending as well.
        from_file = run_on_terminal([], typed, PLAIN_LOCALE, stdin_terminal=False)
        self.assertEqual(from_file.code, 106)
        self.assertEqual(from_file.console, piped.console)

    def test_end_of_input_still_ends_the_run(self):
        typed = b"\n".join(example("band_split_10km").split(b"\n")[:9]) + b"\n\x04"
        run = run_on_terminal([], typed, PLAIN_LOCALE)
        self.assertEqual(run.code, 106)
        self.assertIn(cp866("ответы кончились до вопроса 10"), run.errors)


class Refusal(unittest.TestCase):
    """Answers outside the domain may be answered again at a terminal."""

    RULE = "Ответ на вопрос 4 (площадь крыла) должен быть больше 0."
    OFFER = "Ответить на вопросы 4, 13 еще раз? (Enter - да, н - нет) "
    NOT_DONE = "Расчет не выполнен: исправьте ответы и запустите программу снова."

    def refused(self):
        answers = with_answer(example("band_split_10km"), 4, b"0")
        return with_answer(answers, 13, b"-1")

    def test_refused_questions_answered_again(self):
        typed = self.refused() + b"\n\n200\n4\n\n"
        run = run_on_terminal([], typed, UTF8_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.report, data("band_split_10km.kavrel"))
        console = run.console.decode()
        self.assertIn(self.RULE + "\r\n", console)
        self.assertIn(self.OFFER, console)
        self.assertNotIn(self.NOT_DONE, console)
        # The summary follows the second try.
        self.assertIn("НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ", console.split(self.OFFER)[1])

    def test_refused_again_until_declined(self):
        # The first try mends only one of the two; the second offer names the one left.
        typed = self.refused() + b"\n\n200\n-1\n\xd0\xbd\n"
        run = run_on_terminal([], typed, UTF8_LOCALE)
        self.assertEqual(run.code, 65)
        console = run.console.decode()
        self.assertIn("Ответить на вопрос 13 еще раз? (Enter - да, н - нет) ", console)
        self.assertTrue(console.endswith(self.NOT_DONE + "\r\n"), console[-200:])

    def test_end_of_input_and_pipes_refuse_as_the_classic_run(self):
        piped = run_piped([], self.refused() + b"\n")
        self.assertEqual(piped.code, 65)
        run = run_on_terminal([], self.refused() + b"\x04", PLAIN_LOCALE)
        self.assertEqual(run.code, 65)
        self.assertTrue(run.console.endswith(cp866(self.NOT_DONE + "\r\n")))
        strict = run_on_terminal(["--strict"], self.refused() + b"\n", PLAIN_LOCALE)
        self.assertEqual(strict.code, 65)
        self.assertEqual(strict.console, piped.console)


class Plausibility(unittest.TestCase):
    """Answers that are hardly meant are offered again at a terminal, as refused ones are."""

    WEIGHTS = ("gustlife: предупреждение: минимальный вес (вопрос 7) больше взлетного веса "
               "(вопрос 6).\n")
    ALTITUDE = ("gustlife: предупреждение: высота крейсерского полета (вопрос 8) выше 18 км, "
                "верхней точки таблицы плотности; выше нее плотность постоянна.\n")
    RELIABILITY = "gustlife: предупреждение: коэффициент надежности (вопрос 13) меньше 1.\n"
    SUMMARY = "НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ"

    def odd(self):
        answers = with_answer(example("band_split_10km"), 7, b"120")
        return with_answer(answers, 13, b"0.5")

    def test_answered_again_gives_the_run_of_the_mended_answers(self):
        typed = self.odd() + b"\n100\n70\n4\n\n"
        run = run_on_terminal([], typed, UTF8_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.report, data("band_split_10km.kavrel"))
        self.assertEqual(run.errors.decode(), self.WEIGHTS + self.RELIABILITY)
        console = run.console.decode()
        offer = "\r\nОтветить на вопросы 6, 7, 13 еще раз? (Enter - да, н - нет) "
        self.assertEqual(console.count(offer), 1, console[-600:])
        before, after = console.split(offer)
        self.assertNotIn(self.SUMMARY, before)
        # The questions asked again, in order, then the summary of the mended answers.
        asked = [after.index(q) for q in ("Максимальный", "Минимальный", "коэффициент надежности")]
        self.assertEqual(asked, sorted(asked), after[:400])
        self.assertIn(self.SUMMARY, after)

    def test_declined_the_run_goes_on_with_the_answers_given(self):
        for reply in ("н\n", "n\n", "\x04"):
            with self.subTest(reply=reply):
                typed = self.odd() + reply.encode() + b"\n"
                run = run_on_terminal([], typed, UTF8_LOCALE)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.errors.decode(), self.WEIGHTS + self.RELIABILITY)
                self.assertIn(self.SUMMARY, run.console.decode())
                piped = run_piped([], self.odd() + b"\n")
                self.assertEqual(run.report, piped.report)

    def test_answered_again_into_the_domain_check_and_out(self):
        # An altitude of 20 km is offered again; -1 is then refused and offered again; 10 is the
        # classic flight.
        typed = with_answer(example("band_split_10km"), 8, b"20") + b"\n-1\n\n10\n\n"
        run = run_on_terminal([], typed, UTF8_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.report, data("band_split_10km.kavrel"))
        self.assertEqual(run.errors.decode(), self.ALTITUDE)
        console = run.console.decode()
        self.assertEqual(console.count("Ответить на вопрос 8 еще раз? (Enter - да, н - нет) "), 2)
        self.assertIn("Ответ на вопрос 8 (высота крейсерского полета) не может быть меньше 0.",
                      console)

    def test_strict_answers_file_and_pipes_warn_only(self):
        piped = run_piped([], self.odd() + b"\n")
        self.assertEqual(piped.code, 0)
        self.assertEqual(piped.errors, cp866(self.WEIGHTS + self.RELIABILITY))
        self.assertNotIn(cp866("еще раз?"), piped.console)
        strict = run_on_terminal(["--strict"], self.odd() + b"\n", PLAIN_LOCALE)
        self.assertEqual((strict.code, strict.console, strict.errors, strict.report),
                         (piped.code, piped.console, piped.errors, piped.report))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "odd.txt")
            with open(path, "wb") as f:
                f.write(self.odd())
            from_file = run_on_terminal(["-i", path], b"\n", PLAIN_LOCALE)
        self.assertEqual(from_file.code, 0)
        self.assertEqual(from_file.errors, piped.errors)
        self.assertNotIn(cp866("еще раз?"), from_file.console)


class English(unittest.TestCase):
    """At a terminal the language follows --lang, else the environment's text; the report
    changes its language only by --lang."""

    def test_typo_asked_again_in_english(self):
        typed = with_answer(example("band_split_10km"), 10, b"0,5\n0.5") + b"\n"
        for locale in ({"LANG": "en_US.UTF-8"}, {"LANG": "C.UTF-8", "LANGUAGE": "de:en"},
                       {"LC_MESSAGES": "en_GB", "LANG": "ru_RU.UTF-8"}):
            with self.subTest(locale=locale):
                run = run_on_terminal([], typed, locale)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.errors.decode(),
                                 "gustlife: the answer to question 10 (climb time) \"0,5\": a "
                                 "decimal point needed, not a comma (for example 1.5); answer "
                                 "again.\n")
                console = run.console.decode("ascii")
                self.assertEqual(console.count("Q10 Climb time, h = "), 2)
                self.assertIn("Q5 Lift-curve slope, 1/rad = ", console)
                self.assertIn("LOADS IN FLIGHT THROUGH TURBULENT AIR", console)
                # The environment alone leaves the report the classic one.
                self.assertEqual(run.report, data("band_split_10km.kavrel"))

    def test_lang_en_writes_the_english_report(self):
        run = run_on_terminal(["--lang", "en"], example("band_split_10km") + b"\n", PLAIN_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.report, data("band_split_10km.en.kavrel"))
        run.console.decode("ascii")

    def test_offer_again_in_english(self):
        answers = with_answer(example("band_split_10km"), 7, b"120")
        run = run_on_terminal([], answers + b"n\n\n", {"LANG": "en_US.UTF-8"})
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.errors.decode(),
                         "gustlife: warning: the minimum weight (question 7) is above the "
                         "take-off weight (question 6).\n")
        self.assertIn("Answer questions 6, 7 again? (Enter - yes, n - no) ",
                      run.console.decode("ascii"))

    def test_russian_and_pipes_stay_classic(self):
        typed = example("band_split_10km") + b"\n"
        russian = run_on_terminal(["--lang", "ru"], typed, {"LANG": "en_US.UTF-8"})
        self.assertEqual(russian.code, 0)
        self.assertIn("НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ", russian.console.decode())
        piped = run_piped([], typed, {"LANG": "en_US.UTF-8", "LANGUAGE": "en"})
        self.assertEqual(piped.console, data("band_split_10km.console"))
        self.assertEqual(piped.report, data("band_split_10km.kavrel"))


class AnswersFile(unittest.TestCase):
    """With --answers on a terminal the answers are shown after their prompts."""

    def test_each_answer_shown_after_its_prompt(self):
        run = run_on_terminal(["-i", os.path.join(EXAMPLES, "band_split_10km.txt")], b"\n",
                              PLAIN_LOCALE)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(run.report, data("band_split_10km.kavrel"))
        for shown in ("Ваша фамилия   Ivanov\r\n", "Площадь крыла, м2 = 200\r\n",
                      "4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = 2\r\n",
                      "Номинальное напряжение при единичной перегрузке,  МПа =   80\r\n"):
            self.assertIn(cp866(shown), run.console)
        # The answers shown are the only bytes added to the classic console.
        self.assertEqual(run.console.count(b"\r\n"),
                         data("band_split_10km.console").count(b"\r\n") + 17)

    def test_answers_file_to_a_pipe_is_classic(self):
        run = run_on_terminal(["-i", os.path.join(EXAMPLES, "band_split_10km.txt")], b"\n",
                              UTF8_LOCALE, stdout_terminal=False)
        self.assertEqual(run.console, data("band_split_10km.console"))


class Ending(unittest.TestCase):
    """Where someone watches, the end of a run says where the report went and what it waits for."""

    WAITS = "gustlife: полный отчет записан в файл kavrel.out; нажмите Enter, чтобы закончить.\n"
    HINT = ("gustlife: отчет в кодировке CP866; прочитать его: iconv -f CP866 -t UTF-8 %s "
            "(или запустите с -u).\n")

    def test_typed_dialogue_names_the_report_and_the_enter_it_waits_for(self):
        typed = example("band_split_10km") + b"\n"
        for locale, encode in ((UTF8_LOCALE, str.encode), (PLAIN_LOCALE, cp866)):
            with self.subTest(locale=locale):
                run = run_on_terminal([], typed, locale, stderr_terminal=True)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.errors, encode(self.WAITS + self.HINT % "kavrel.out"))
                self.assertEqual(run.report, data("band_split_10km.kavrel"))

    def test_code_page_hint_only_where_the_report_is_unreadable(self):
        typed = example("band_split_10km") + b"\n"
        # A terminal in CP866 reads the report as it is, and a UTF-8 report needs no hint.
        cases = [([], {"LANG": "ru_RU.CP866"}), ([], {"LC_ALL": "ru_RU.ibm866", "LANG": "C.UTF-8"}),
                 (["--cp866"], UTF8_LOCALE), (["--encoding", "cp866"], PLAIN_LOCALE)]
        for args, locale in cases:
            with self.subTest(args=args, locale=locale):
                run = run_on_terminal(args, typed, locale, stderr_terminal=True)
                self.assertEqual(run.code, 0, run.errors)
                self.assertEqual(run.errors, cp866(self.WAITS))
                self.assertEqual(run.report, data("band_split_10km.kavrel"))
        run = run_on_terminal(["-u"], typed, UTF8_LOCALE, stderr_terminal=True)
        self.assertEqual(run.errors, self.WAITS.encode())
        # The report's name as the shell takes it back.
        for name, word in (("мой отчет.out", "'мой отчет.out'"), ("-r.out", "./-r.out"),
                           ("it's", "'it'\\''s'"), ("отчеты/иванов.out", "отчеты/иванов.out")):
            with self.subTest(name=name), tempfile.TemporaryDirectory() as folder:
                os.mkdir(os.path.join(folder, "отчеты"))
                run = run_on_terminal(["-o", name], typed, UTF8_LOCALE, stderr_terminal=True,
                                      folder=folder)
                self.assertEqual(run.code, 0, run.errors)
                self.assertTrue(run.errors.decode().endswith(self.HINT % word), run.errors)
                self.assertEqual(run.errors.decode().count("\n"), 2)

    def test_code_page_hint_text_reads_the_report(self):
        # The command the hint gives turns the report into the text of its UTF-8 twin.
        typed = example("band_split_10km") + b"\n"
        with tempfile.TemporaryDirectory() as folder:
            run = run_on_terminal([], typed, UTF8_LOCALE, stderr_terminal=True, folder=folder)
            command = run.errors.decode().split("прочитать его: ")[1].split(" (или")[0]
            shown = subprocess.run(command, shell=True, cwd=folder, capture_output=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertEqual(shown.stdout, data("band_split_10km.kavrel").decode("cp866").encode())

    def test_answers_file_names_the_report_and_the_figures(self):
        with tempfile.TemporaryDirectory() as folder:
            run = run_on_terminal(
                ["-i", os.path.join(EXAMPLES, "band_split_10km.txt"), "-o", "ivanov.out",
                 "--figures", "figs"], b"", UTF8_LOCALE, stderr_terminal=True, folder=folder)
            self.assertEqual(run.code, 0, run.errors)
            self.assertTrue(os.path.isfile(os.path.join(folder, "figs", "profile.svg")))
        self.assertEqual(run.errors.decode(),
                         "gustlife: рисунки (profile, exceedance, damage, sn-curve, gag-search; "
                         "SVG и PNG) записаны в папку figs.\n"
                         "gustlife: полный отчет записан в файл ivanov.out.\n"
                         + self.HINT % "ivanov.out")

    def test_no_line_where_standard_error_is_a_file_or_output_a_pipe(self):
        typed = example("band_split_10km") + b"\n"
        self.assertEqual(run_on_terminal([], typed, UTF8_LOCALE).errors, b"")
        run = run_on_terminal([], typed, UTF8_LOCALE, stdout_terminal=False, stderr_terminal=True)
        self.assertEqual(run.errors, b"")
        self.assertEqual(run.console, data("band_split_10km.console"))


class ManyFlights(unittest.TestCase):
    """A long sweep or batch shows its progress on a terminal, and nowhere else."""

    # Some seconds of work on one thread, well beyond the quiet first second. The cruise altitude
    # reaches every stage, so no row reuses the row before (a sweep over the stress does, and is
    # over within the second on a fast build).
    ARGS = ["sweep", None, "--vary", "HC=2:14:23999", "--jobs", "1", "--csv", "t.csv"]

    def sweep(self, **where):
        args = list(self.ARGS)
        args[1] = os.path.join(EXAMPLES, "band_split_10km.txt")
        with tempfile.TemporaryDirectory() as folder:
            # The sweep's seconds grow with the machine's other work: the deadline is a hang's.
            run = run_on_terminal(args, b"", UTF8_LOCALE, stdin_terminal=False, folder=folder,
                                  timeout=600, **where)
            with open(os.path.join(folder, "t.csv"), "rb") as f:
                rows = f.read().count(b"\n")
        return run, rows

    def test_progress_line_overwritten_in_place_and_cleared(self):
        run, rows = self.sweep(stdout_terminal=False, stderr_terminal=True)
        self.assertEqual(run.code, 0, run.errors)
        self.assertEqual(rows, 24001)
        errors = run.errors.decode()
        self.assertNotIn("\n", errors)
        lines = errors.split("\r")
        shown = [l for l in lines if l.strip()]
        self.assertGreater(len(shown), 0, errors)
        for line in shown:
            self.assertRegex(line, r"^рассчитано \d+ из 24000 \(\d+%\), \d+ в секунду, "
                                   r"осталось (\d+ мин )?\d+ с *$")
        # The last thing on the terminal is the line wiped: blanks between two returns.
        self.assertTrue(errors.endswith("\r"), errors[-80:])
        self.assertEqual(lines[-2].strip(), "")
        self.assertGreaterEqual(len(lines[-2]), len(shown[-1].rstrip()))

    def test_no_progress_text_in_files_or_pipes(self):
        run, rows = self.sweep(stdout_terminal=True, stderr_terminal=False)
        self.assertEqual(run.code, 0)
        self.assertEqual(rows, 24001)
        self.assertEqual(run.errors, b"")


def main():
    global EXE, DATA, EXAMPLES
    EXE, DATA, EXAMPLES = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)


if __name__ == "__main__":
    main()
