#!/usr/bin/env python3
# Differential check: random key scripts through tarbelo-cli and through model.py, line by line.
"""Usage: fuzz.py --driver PATH [--seed N] [--lines N] [--wine [--wine-program WINE]]
               [--show N] [--save FILE]
       fuzz.py --driver PATH --replay FILE

Generates random driver input lines (biased toward digit runs, operators, delivery keys, radix
changes, memory and clipboard keys, huge and tiny values, and :format / :parse of boundary
cases), runs the driver once on all of them (it is stateful, and so is the model), and compares
every JSON object field by field. Exits 1 on any mismatch. With --wine the driver is a Windows
executable run through wine, in the WINEPREFIX of the environment.
"""

import argparse
import json
import os
import random
import subprocess
import sys
from fractions import Fraction

sys.dont_write_bytecode = True     # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

# ---------------------------------------------------------------------------------------------
# generators


class Gen:
    def __init__(self, rng):
        self.r = rng

    def pick(self, *options):
        return self.r.choice(options)

    def weighted(self, table):
        total = sum(w for w, _ in table)
        x = self.r.uniform(0, total)
        for w, f in table:
            x -= w
            if x <= 0:
                return f()
        return table[-1][1]()

    # --- numbers as typed

    def digits(self, lo=1, hi=16):
        return "".join(self.r.choice("0123456789") for _ in range(self.r.randint(lo, hi)))

    def number(self):
        r = self.r
        return self.weighted([
            (4, lambda: str(r.randint(0, 99))),
            (3, lambda: self.digits(1, 16)),
            (3, lambda: self.digits(0, 8) + "." + self.digits(0, 14)),
            (1, lambda: "0" * r.randint(1, 3) + self.digits(1, 5)),
            (1, lambda: "." + "0" * r.randint(0, 14) + self.digits(1, 3)),
            (2, lambda: self.pick("99999999999999", "100000000000000", "123456789012345",
                                  "2147483647", "2147483648", "4294967295", "3000000000",
                                  "0.0000000000001", "0.00000000000005", "0.5", "1.5.",
                                  "12.", "0.", ".", "0", "00", "007", "65535", "1e")),
        ])

    def hex_digits(self):
        return "".join(self.r.choice("0123456789abcdefABCDEFmjkluio")
                       for _ in range(self.r.randint(1, 10)))

    # --- key fragments

    def op(self):
        return self.pick("+", "-", "*", "/", "=", "%", ";", ":", ",", "~", "|", "&", "{^}",
                         "R", "r", "=", "+", "*")

    def fragment(self):
        return self.weighted([
            (10, self.number),
            (8, self.op),
            (3, lambda: self.number() + self.op() + self.number()
             + self.pick("=", "{Enter}", "{Space}", " ", "%", "R", ",", "")),
            (3, lambda: self.pick("{Enter}", "{Space}", " ", "^{Enter}", "{Enter}{Enter}")),
            (3, lambda: self.pick("{PgUp}", "{PgDn}") + self.pick("", self.hex_digits(),
                                                                  self.number())),
            (2, lambda: "{PgUp}" + self.hex_digits() + self.pick("|", "&", "{^}", "~", "+",
                                                                 "*", "/", "-")
             + self.hex_digits() + self.pick("=", "~", "{PgDn}", "")),
            (3, lambda: self.pick("{F9}", "{F10}", "{F11}", "{F12}", "[", "]", "^{Del}",
                                  "^{Enter}")),
            (3, lambda: self.pick("{Back}", "{Back}{Back}", "{End}", "{Del}")),
            (3, lambda: self.pick("^c", "^v", "^C", "^v", "^x", "^V")),
            (2, lambda: self.pick("{Esc}", "{Tab}", "{Up}", "{Down}", "{Left}", "{Right}",
                                  "{Home}", "{Ins}", "{F1}", "{F5}", "^5", "^=", "^+", "^-",
                                  "^;", "^[", "^]", "^m", "^r", "^a", "q", "?", "'", "\"",
                                  "<", ">", "_", "!", "@", "#", "$", "(", ")", "`", "\\",
                                  "{{}", "{}}", "^{^}", "^{Space}", "^{Back}", "^{Tab}",
                                  "^{Esc}", "^{PgUp}", "m", "j", "K", "U", "i", "O", "L",
                                  "^{F9}", "^{F10}", "^{F11}", "^{F12}", "^{End}", "^{PgDn}",
                                  "^b", "^d", "^e", "^f", "^j", "^k", "^l", "^u", "^i", "^o",
                                  "^M", "^R", "^ ", "^{{}", "^{}}", "^|", "^~", "^%", "^*",
                                  "^@", "^_", "^/", "^.", "^,", "^:", "^&")),
            (2, lambda: self.pick("0.0000000000001", "0.00000000000001", "0.0000000000005",
                                  "0.000000000000099") + self.pick("/", "*") + self.number()
             + "=" + self.pick("", "{F11}{F12}", "{PgUp}", ",", "{Enter}", "{Space}", "^c")),
            (2, self.huge_or_tiny),
        ])

    def huge_or_tiny(self):
        r = self.r
        big = self.pick("99999999999999", "12345678901234", "2", "10", "0.0000000000001",
                        "0.5", "3", "1.0000000001", "7", "0.3")
        # squaring that works whatever ValueRecycle says: through the memory
        square = "{F9}{F11}*{F12}="
        kind = r.randint(0, 7)
        if kind == 0:       # squaring through value re-use, or through the memory
            return big + self.pick("*=", square) * r.randint(1, 14) + "=" * r.randint(0, 2)
        if kind == 1:
            return big + "*" + big + "=" + ("*" + big + "=") * r.randint(1, 10)
        if kind == 2:
            return big + ("/" + big + "=") * r.randint(1, 10) + "/=" * r.randint(1, 3)
        if kind == 3:
            return big + "/=" + "*" + big + "=" * r.randint(1, 4)
        if kind == 4:       # down into the subnormal range and back
            return ("{PgDn}{Del}0.0000000000001=" + square * 8
                    + "*0.0000000000001=" * r.randint(116, 124)
                    + ("*0." + "0" * r.randint(0, 12) + self.digits(1, 3) + "=")
                    * r.randint(0, 3)
                    + self.pick("", "*99999999999999=" * r.randint(1, 40), "{F11}", "R",
                                "*" + self.digits(1, 14) + "=", "/3=*3=", "/=", "*=",
                                ",{F10}", "+0=", "%"))
        if kind == 5:       # up to the largest values, and memory overflow
            return ("{PgDn}{Del}99999999999999=" + square * 8
                    + "*99999999999999=" * r.randint(88, 96)
                    + ("*" + self.digits(1, 6) + "=") * r.randint(0, 3)
                    + self.pick("", "{F11}{F11}", "{F11}", "{F10}", "R", "*2=", ",{F10}{F10}",
                                "+" + self.digits(1, 14) + "=", "/0.5=", "*1.5=", "*=",
                                "{F11}{F11}{F11}", "{PgUp}", "~"))
        if kind == 6:       # scientific display of an entry loaded from memory or a radix
            return (self.number() + self.pick("*", "/") + "=" * r.randint(1, 6) + "{F11}"
                    + self.pick("{F12}", "]", "^{Enter}", "{PgUp}{PgDn}", "=]"))
        return self.number() + self.op() + self.number() + "%"

    def key_line(self):
        n = self.r.choice((1, 1, 1, 2, 2, 3, 4, 6))
        start = self.pick("", "", "", "", "{Del}", "{PgDn}")
        return start + "".join(self.fragment() for _ in range(n))

    # --- command lines

    def clip_text(self):
        return self.weighted([
            (4, self.number),
            (2, lambda: self.digits(1, 30)),
            (1, lambda: self.hex_digits()),
            (1, lambda: self.number() + "." + self.digits(0, 3) + self.pick("", ".", "a", "9")),
            (1, lambda: self.pick("", "-5", "1e5", "12a5", "a12", " 12", "1,5", "x", "1{2",
                                  "3^4", "5}", ":7", "12 34", "0..5", "00.10", "1.",
                                  "1.2.3", "FFFFFFFF", "ffffffff", "7fffffff", "0.0.0",
                                  "99999999999999999999", "1" * 40, ".5", "5.")),
        ])

    def set_line(self):
        return ":set %s=%d" % (self.pick("NoDirectEnter", "ValueRecycle", "ShowMemorySign",
                                         "Target"), self.r.randint(0, 1))

    def format_bits(self):
        r = self.r
        s = r.randint(0, 1) << 79

        def normal(e, m=None):
            if m is None:
                m = r.getrandbits(63) | model.INT_BIT
            return s | (e << 64) | m

        def near_decimal():
            # a value next to a decimal boundary of the display: 10^k, 5*10^k, 99..9 runs
            k = r.choice(list(range(-20, 22)) + [r.randint(-4951, 4932) for _ in range(3)])
            lead = self.pick("1", "5", "9" * r.randint(1, 19), "99999999999999", "4",
                             "999999999999995", "9999999999999995", "99999999999999995",
                             "1" + "0" * 16 + "5", "12345678901234", "6")
            q = Fraction(int(lead)) * Fraction(10) ** (k - len(lead))
            try:
                b = model.round_ext(q)
            except model.Overflow:
                return 0x7FFEFFFFFFFFFFFFFFFF
            b += r.randint(-3, 3)
            b &= (1 << 79) - 1
            return s | b

        def decimal_tie():
            # integers and halves with 18 or 19 digits are exact and sit on rounding ties
            m = r.randint(10 ** 17, 2 ** 63 - 1)
            q = Fraction(2 * m + 1, 2) if m < 2 ** 62 else Fraction(m)
            return s | model.round_ext(q)

        return self.weighted([
            (4, lambda: normal(r.randint(0x3FFF - 70, 0x3FFF + 70))),
            (3, near_decimal),
            (1, decimal_tie),
            (1, lambda: normal(r.randint(1, 0x7FFE))),
            (1, lambda: s | r.getrandbits(r.randint(1, 63))),               # subnormal
            (1, lambda: s | model.INT_BIT | r.getrandbits(63)),             # pseudo-denormal
            (1, lambda: s | (r.randint(1, 0x7FFE) << 64) | r.getrandbits(63)),  # unnormal
            (1, lambda: s | (0x7FFF << 64) | self.pick(0, model.INT_BIT, r.getrandbits(64))),
            (1, lambda: self.pick(0, 1 << 79, 0x7FFEFFFFFFFFFFFFFFFF, 0x00018000000000000000,
                                  0x00000000000000000001, 0x3FFF8000000000000000,
                                  0x3FCC8000000000000000)),
            (1, lambda: r.getrandbits(80)),
        ])

    def parse_text(self):
        r = self.r

        def midpoint():
            # the exact decimal expansion of a midpoint between two neighbouring values
            e = r.randint(-80, 80)
            m = r.getrandbits(63) | model.INT_BIT
            q = Fraction(2 * m + 1) * Fraction(2) ** (e - 64)
            return decimal_text(q, r.choice((0, 0, 1, -1)))

        def around(v):
            return decimal_text(Fraction(v), r.choice((0, 1, -1)))

        return self.weighted([
            (3, self.number),
            (2, lambda: self.digits(1, 40) + self.pick("", "." + self.digits(0, 40))),
            (2, midpoint),
            (1, lambda: "0." + "0" * r.randint(4900, 4960) + self.digits(1, 20)),
            (1, lambda: self.digits(1, 3) + "0" * r.randint(4925, 4935)
             + self.pick("", "." + self.digits(1, 5))),
            (1, lambda: around(model.to_fraction(0x7FFEFFFFFFFFFFFFFFFF)
                               + Fraction(2) ** (16383 - 64) * r.choice((-1, 0, 1)))),
            (1, lambda: around(Fraction(r.randint(1, 4), 2 ** 16446))),   # near half the min
            (1, lambda: self.pick("", ".", "-1", "+1", "1e5", "1.2.3", "a", "1,5", "..", "0",
                                  "00000", "0.", ".0", "1 ", "12a", "0x10", "٣")),
        ])

    def command(self):
        return self.weighted([
            (3, lambda: ":clip " + self.clip_text()),
            (1, lambda: ":clip-none"),
            (2, self.set_line),
            (1, lambda: ":reset"),
            (4, lambda: ":format %020X" % self.format_bits()),
            (4, lambda: ":parse " + self.parse_text()),
            (1, lambda: self.pick("{Foo}", "}", "^", "{", "^^a", ":bogus", ":set X=1",
                                  ":set Target=2", ":format 12", ":format " + "G" * 20,
                                  ":reset now", "{enter}", "5{F13}", "\t")),
        ])

    def script(self):
        """A few lines from a fresh calculator (most of the time)."""
        lines = []
        if self.r.random() < 0.7:
            lines.append(":reset")
        while self.r.random() < 0.3:
            lines.append(self.set_line())
        for _ in range(self.r.randint(1, 8)):
            x = self.r.random()
            if x < 0.2:
                lines.append(self.command())
                if lines[-1].startswith(":clip ") and self.r.random() < 0.6:
                    lines.append(self.pick("", "{PgUp}", "{PgDn}", "5+", "=") + "^v"
                                 + self.pick("", "7", "{Back}", "+1=", "{PgUp}", "^c"))
            elif x < 0.22:
                lines.append("")
            else:
                lines.append(self.key_line())
        return lines

    def lines(self, count):
        out = []
        while len(out) < count:
            out.extend(self.script())
        return out[:count]


def decimal_text(q, nudge):
    """A decimal text for q >= 0: exact (or cut at 60 places) when nudge is 0, else a hair
    above (nudge 1) or below (nudge -1)."""
    d = q.denominator
    twos = fives = 0
    while d % 2 == 0:
        d //= 2
        twos += 1
    while d % 5 == 0:
        d //= 5
        fives += 1
    places = max(twos, fives) if d == 1 else 60
    digits = int(q * 10 ** places)
    if nudge < 0 and digits > 0:
        digits = digits * 10 ** 6 - 1
        places += 6
    text = str(digits).rjust(places + 1, "0")
    if places:
        text = text[:-places] + "." + text[-places:]
    if nudge > 0:
        text += ("" if "." in text else ".") + "000001"
    return text


# ---------------------------------------------------------------------------------------------
# running and comparing


def run_driver(driver, lines, wine, wine_program="wine"):
    cmd = [wine_program, driver] if wine else [driver]
    env = dict(os.environ)
    if wine:
        env.setdefault("WINEDEBUG", "-all")
    data = "".join(line + "\n" for line in lines).encode("utf-8")
    p = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       env=env, timeout=1800)
    out = p.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n").split("\n")
    if out and out[-1] == "":
        out.pop()
    return p.returncode, out, p.stderr.decode("utf-8", errors="replace")


def compare(lines, outputs, show):
    drv = model.Driver()
    mismatches = 0
    history = []
    for i, line in enumerate(lines):
        if line == ":reset":
            history = []
        history.append(line)
        expected = drv.run_line(line)
        if i >= len(outputs):
            print("driver output ended at line %d (of %d)" % (i + 1, len(lines)))
            return mismatches + 1
        try:
            actual = json.loads(outputs[i])
        except ValueError:
            actual = {"unparsable": outputs[i]}
        if "invalid" in expected or "invalid" in actual:
            same = ("invalid" in expected) == ("invalid" in actual)
            diff = [] if same else ["invalid"]
        else:
            keys = list(expected) + [k for k in actual if k not in expected]
            diff = [k for k in keys if expected.get(k, "<absent>") != actual.get(k, "<absent>")]
        if diff:
            mismatches += 1
            if mismatches <= show:
                print("MISMATCH at line %d: %r" % (i + 1, line))
                print("  lines since the last :reset (%d):" % len(history))
                for h in history[-12:]:
                    print("    %r" % h)
                for k in diff:
                    print("  %-9s model %s" % (k, json.dumps(expected.get(k, "<absent>"),
                                                              ensure_ascii=False)))
                    print("  %-9s drivr %s" % ("", json.dumps(actual.get(k, "<absent>"),
                                                              ensure_ascii=False)))
    if len(outputs) > len(lines):
        print("driver printed %d lines for %d input lines" % (len(outputs), len(lines)))
        mismatches += 1
    return mismatches


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--driver", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--lines", type=int, default=3000)
    ap.add_argument("--wine", action="store_true", help="run the driver through wine")
    ap.add_argument("--wine-program", default="wine", help="the wine to use (default wine)")
    ap.add_argument("--show", type=int, default=5, help="mismatches to print")
    ap.add_argument("--save", help="write the generated lines to this file")
    ap.add_argument("--replay", help="read the lines from this file instead")
    args = ap.parse_args()

    if args.replay:
        with open(args.replay, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    else:
        gen = Gen(random.Random(args.seed))
        lines = gen.lines(args.lines)
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))

    rc, outputs, err = run_driver(args.driver, lines, args.wine, args.wine_program)
    if rc != 0:
        print("driver exit code %d; stderr: %s" % (rc, err[-2000:]))
    bad = compare(lines, outputs, args.show)
    print("%d lines, %d mismatching" % (len(lines), bad))
    return 1 if bad or rc != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
