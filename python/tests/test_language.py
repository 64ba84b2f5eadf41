"""The language of the module's texts: Russian until gustlife.set_language names another, or
reads it from the environment; the exceptions', refusals' and report's words follow it."""
import os
import pathlib
import subprocess
import sys

import pytest

import gustlife

SOURCE = pathlib.Path(os.environ["GUSTLIFE_SOURCE"])
BAND = SOURCE / "examples" / "band_split_10km.txt"


def test_english_messages_and_report_then_russian_again(tmp_path):
    path = tmp_path / "comma.txt"
    path.write_bytes(b"Ivanov\n22.12.2026\nTu-154\n1,5\n")
    assert gustlife.set_language("en") == "en"
    with pytest.raises(gustlife.RunError) as caught:
        gustlife.read_answers(path)
    assert caught.value.message == ('the answer to question 4 (wing area) "1,5": a decimal point '
                                    'needed, not a comma (for example 1.5)')
    refused = gustlife.calculate(gustlife.read_answers(BAND).replace(SKR=0))
    assert refused.refusals == [(4, "The answer to question 4 (wing area) must be above 0.")]
    report = gustlife.calculate(gustlife.read_answers(BAND)).classic_report()
    assert b"LOADS IN FLIGHT THROUGH A TURBULENT ATMOSPHERE" in report
    assert gustlife.set_language("ru") == "ru"
    with pytest.raises(gustlife.RunError) as caught:
        gustlife.read_answers(path)
    assert "нужна десятичная точка" in caught.value.message
    report = gustlife.calculate(gustlife.read_answers(BAND)).classic_report()
    assert "НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ".encode("cp866") in report


def test_a_language_of_no_catalog_is_refused():
    with pytest.raises(ValueError):
        gustlife.set_language("de")


@pytest.mark.parametrize("env, expected", [
    ({"LANG": "en_US.UTF-8"}, "en"),
    ({"LANGUAGE": "de:en", "LANG": "ru_RU.UTF-8"}, "en"),
    ({"LC_ALL": "ru_RU.UTF-8", "LANG": "en_US.UTF-8"}, "ru"),
    ({}, "ru"),
])
def test_the_environment_read_as_text(env, expected):
    clean = {k: v for k, v in os.environ.items()
             if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    code = "import gustlife; print(gustlife._gustlife._language(), gustlife.set_language())"
    out = subprocess.run([sys.executable, "-c", code], env={**clean, **env}, check=True,
                         capture_output=True, text=True).stdout.split()
    assert out == ["ru", expected]
