# Independent exact model of the calculator engine, the US-layout key map and tarbelo-cli.
"""Reference model used by fuzz.py.

Values are kept as 80-bit patterns (Python ints); every arithmetic step is done exactly with
Fraction and rounded once to the x87 extended format (64-bit significand with explicit integer
bit, 15-bit exponent, bias 16383, ties to even, subnormals at the fixed minimum exponent).
"""

from fractions import Fraction
import math
import re
import sys

# entry texts and exact expansions of extreme values run to thousands of digits
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

# ---------------------------------------------------------------------------------------------
# 80-bit extended values

SIGN_BIT = 1 << 79
EXP_MAX = 0x7FFF
BIAS = 16383
MIN_EXP = 1 - BIAS          # exponent of the integer bit of the smallest normal value
MAX_EXP = BIAS              # exponent of the integer bit of the largest finite value
INT_BIT = 1 << 63


class Overflow(Exception):
    pass


def fields(bits):
    return bits >> 79, (bits >> 64) & EXP_MAX, bits & ((1 << 64) - 1)


def is_finite_valid(bits):
    """True for zeros, subnormals (also pseudo-denormals) and normals; false for
    infinities, NaNs and unnormals."""
    _, e, m = fields(bits)
    if e == EXP_MAX:
        return False
    if e != 0 and not (m & INT_BIT):
        return False
    return True


def to_fraction(bits):
    s, e, m = fields(bits)
    if e == 0:
        v = Fraction(m, 1 << 16445)
    else:
        p = e - BIAS - 63
        v = Fraction(m << p) if p >= 0 else Fraction(m, 1 << -p)
    return -v if s else v


def is_zero(bits):
    return bits & ~SIGN_BIT == 0


def is_negative(bits):
    return bool(bits & SIGN_BIT)


def round_ext(q, negative_zero=False):
    """The extended value nearest to the rational q (ties to even). Raises Overflow when the
    rounded magnitude exceeds the largest finite value."""
    if q == 0:
        return SIGN_BIT if negative_zero else 0
    sign = q < 0
    a = -q if sign else q
    n, d = a.numerator, a.denominator
    k = n.bit_length() - d.bit_length()
    # make 2^k <= a < 2^(k+1)
    if (n if k >= 0 else n << -k) < (d << k if k >= 0 else d):
        k -= 1
    if k < MIN_EXP:
        k = MIN_EXP
    sh = 63 - k
    if sh >= 0:
        num, den = n << sh, d
    else:
        num, den = n, d << -sh
    m, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and (m & 1)):
        m += 1
    if m == 1 << 64:
        m >>= 1
        k += 1
    if k > MAX_EXP:
        raise Overflow()
    e = k + BIAS if m >= INT_BIT else 0
    return (SIGN_BIT if sign else 0) | (e << 64) | m


def from_int(i):
    return round_ext(Fraction(i))


def ext_add(a, b):
    r = to_fraction(a) + to_fraction(b)
    # an exact zero sum is -0 only for -0 + -0 (round to nearest); a nonzero sum of two
    # extended values is never below the smallest subnormal, so it cannot round to zero
    return round_ext(r, negative_zero=(r == 0 and is_negative(a) and is_negative(b)))


def ext_neg(a):
    return a ^ SIGN_BIT


def ext_sub(a, b):
    return ext_add(a, ext_neg(b))


def ext_mul(a, b):
    return round_ext(to_fraction(a) * to_fraction(b),
                     negative_zero=is_negative(a) != is_negative(b))


class DomainError(Exception):
    pass


def ext_div(a, b):
    if is_zero(b):
        raise DomainError()
    return round_ext(to_fraction(a) / to_fraction(b),
                     negative_zero=is_negative(a) != is_negative(b))


def ext_sqrt(a):
    if is_zero(a):
        return a            # sqrt(-0) is -0
    if is_negative(a):
        raise DomainError()
    q = to_fraction(a)
    n, k = q.numerator, q.denominator.bit_length() - 1     # q = n / 2^k
    # sqrt(q) = isqrt-able integer n * 2^(2t-k) over 2^t; with a root of at least 70 bits an
    # inexact root r can stand in as r + 1/2: no rounding boundary lies strictly inside (r, r+1).
    t = max((k + 1) // 2, (140 - n.bit_length() + k + 1) // 2)
    big = n << (2 * t - k)
    r = math.isqrt(big)
    root = Fraction(r, 1 << t) if r * r == big else Fraction(2 * r + 1, 1 << (t + 1))
    return round_ext(root)


ONE_HUNDREDTH = round_ext(Fraction(1, 100))
assert ONE_HUNDREDTH == 0x3FF8A3D70A3D70A3D70A, hex(ONE_HUNDREDTH)


class IntRange(Exception):
    pass


def ext_to_int32(bits):
    v = int(to_fraction(bits))      # truncates toward zero
    if v < -2**31 or v > 2**31 - 1:
        raise IntRange()
    return v


def hex20(bits):
    return "%020X" % bits


# ---------------------------------------------------------------------------------------------
# decimal formatting

def _ratio(bits):
    """|x| as num / den, both integers (den a power of two), without reducing."""
    _, e, m = fields(bits)
    p = (e if e else 1) - BIAS - 63
    return (m << p, 1) if p >= 0 else (m, 1 << -p)


def _round_half_even(n, d):
    q, r = divmod(n, d)
    if 2 * r > d or (2 * r == d and (q & 1)):
        q += 1
    return q


def decompose(bits):
    """(D, E, negative) of the decimal decomposition."""
    s, e, _ = fields(bits)
    if e == 0:
        return "", 0, False
    n, d = _ratio(bits)

    def ge_pow10(k):    # |x| >= 10^k
        return n * 10 ** -k >= d if k < 0 else n >= d * 10 ** k

    # 10^(E-1) <= |x| < 10^E, from an estimate by bit lengths
    E = int((n.bit_length() - d.bit_length()) * 0.30102999566398120) + 1
    while not ge_pow10(E - 1):
        E -= 1
    while ge_pow10(E):
        E += 1
    sc = 18 - E
    G = _round_half_even(n * 10 ** sc, d) if sc >= 0 else _round_half_even(n, d * 10 ** -sc)
    if G == 10 ** 18:
        G = 10 ** 17
        E += 1
    N = E + 15
    if N < 0:
        return "", 0, False
    if N > 16:
        N = 16
    g = str(G)
    assert len(g) == 18
    head = int(g[:N]) if N > 0 else 0
    if int(g[N]) >= 5:
        head += 1
        if head == 10 ** N:
            D = "1"
            E += 1
        else:
            D = str(head).zfill(N)
    else:
        D = g[:N]
    D = D.rstrip("0")
    return D, E, bool(s)


def format_decimal(bits):
    """(text, exponent) of FormatDecimal for a finite value."""
    D, E, neg = decompose(bits)
    P = E
    T = ""
    X = 0
    if P < 1:
        T = "0" * (-P)
        P = 0
    T += D
    if len(D) < P:
        T += "0" * (P - len(T))
    if P == 0:
        T = "0" + T
        P = 1
    if len(T) > 14:
        T = T[:14]
    if T == "0" * 14 or len(T) < P:
        T = D[:14].ljust(14, "0")
        X = E - 1
        P = 1
    if P < len(T):
        T = T[:P] + "." + T[P:]
    if neg:
        T = "-" + T
    return T, X


def exponent_suffix(x):
    return ("E-" if x < 0 else "E+") + "%03d" % abs(x)


# ---------------------------------------------------------------------------------------------
# entry conversion

RD_DEC, RD_HEX, RD_BIN, RD_OCT = 0, 1, 2, 3
RADIX_DIGITS = {RD_DEC: ("0123456789.", 14), RD_HEX: ("0123456789ABCDEF", 8),
                RD_BIN: ("01", 16), RD_OCT: ("01234567", 11)}
RADIX_NAME = {RD_DEC: "DEC", RD_HEX: "HEX", RD_BIN: "BIN", RD_OCT: "OCT"}

_DEC_RE = re.compile(r"[0-9]*\.?[0-9]*\Z")


def parse_decimal(text):
    """(bits, error) of the decimal entry conversion."""
    if text == "":
        return 0, False
    if not _DEC_RE.match(text) or not any(c.isdigit() for c in text):
        return 0, True
    whole, _, frac = text.partition(".")
    q = Fraction(int(whole + frac or "0"), 10 ** len(frac))
    try:
        return round_ext(q), False
    except Overflow:
        return 0, True


def parse_entry(radix, text):
    if text == "":
        return 0, False
    if radix == RD_DEC:
        return parse_decimal(text)
    if radix == RD_HEX:
        if not re.fullmatch(r"[0-9A-F]{1,8}", text):
            return 0, True
        v = int(text, 16)
        if v >= 2 ** 31:
            v -= 2 ** 32
        return from_int(v), False
    return 0, True


# ---------------------------------------------------------------------------------------------
# the engine

(OP_NONE, OP_EQUAL, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_OR, OP_AND, OP_XOR, OP_NOT, OP_NEG,
 OP_MEMADD, OP_MEMSUB, OP_SQRT, OP_PERCENT) = range(15)

OP_SIGN = {OP_ADD: "\uff0b", OP_SUB: "\uff0d", OP_MUL: "\u00d7", OP_DIV: "\u00f7",
           OP_OR: "OR", OP_AND: "AND", OP_XOR: "XOR"}


class Calculator:
    def __init__(self):
        self.value = 0
        self.radix = RD_DEC
        self.input = 0
        self.entry_radix = RD_DEC
        self.entry_text = ""
        self.point_entered = False
        self.input_loaded = False
        self.digit_count = 0
        self.memory = 0
        self.display_text = ""
        self.display_exponent = 0
        self.copy_text = ""
        self.exponent_text = ""
        self.pending_op = OP_NONE
        self.valid_digits = ""
        self.max_digits = 0
        self.value_recycle = False
        self.show_memory_sign = False
        self.error = False
        self.set_radix(RD_DEC)
        self.reset_memory()
        self.reset_all()
        self.reset_entry()
        self.show_value()

    # --- state

    def reset_memory(self):
        self.memory = 0

    def reset_entry(self):
        self.entry_radix = self.radix
        self.entry_text = ""
        self.input = 0
        self.input_loaded = False
        self.point_entered = False
        self.digit_count = 0

    def reset_all(self):
        self.value = 0
        self.pending_op = OP_NONE
        self.error = False
        self.reset_entry()

    def clear(self):
        self.reset_all()
        self.show_value()

    def clear_entry(self):
        if self.error:
            return
        self.reset_entry()
        self.show_entry()

    def _parse(self):
        bits, err = parse_entry(self.entry_radix, self.entry_text)
        if err:
            self.error = True
        return bits

    def input_char(self, ch):
        if self.error:
            return True
        if "a" <= ch <= "z":
            ch = ch.upper()
        if ch not in self.valid_digits:
            return True
        if self.pending_op == OP_EQUAL:
            self.reset_all()
        if self.input_loaded:
            self.reset_entry()
        if self.digit_count < self.max_digits and not (ch == "." and self.point_entered):
            if self.entry_text == "0":
                self.entry_text = ""
                self.digit_count = 0
            if self.entry_text == "" and ch == ".":
                self.entry_text = "0"
                self.digit_count = 1
            self.entry_text += ch
            if ch == ".":
                self.point_entered = True
            else:
                self.digit_count += 1
        self.input = self._parse()
        self.show_entry()
        return False

    def input_text(self, text):
        if self.error:
            return
        self.reset_entry()
        taken = False
        for ch in text:
            if self.input_char(ch):
                break
            taken = True
        # Nothing taken after a result: the shown 0 starts a new calculation.
        if not taken and self.pending_op == OP_EQUAL:
            self.reset_all()
        self.input_loaded = True
        if not taken:
            self.show_entry()

    def backspace(self):
        if self.error or self.input_loaded:
            return
        if self.entry_text == "":
            return
        if self.entry_text[-1] == ".":
            self.point_entered = False
        else:
            self.digit_count -= 1
        self.entry_text = self.entry_text[:-1]
        self.show_entry()
        self.input = self._parse()

    def set_radix(self, radix):
        if self.error:
            return
        self.radix = radix
        if self.entry_text != "" or self.input_loaded:
            self.input_loaded = True
            self.show_entry()
        else:
            self.reset_entry()
            self.show_value()
        self.valid_digits, self.max_digits = RADIX_DIGITS[radix]

    def set_show_memory_sign(self, on):
        self.show_memory_sign = on

    # --- evaluation

    def _int(self, bits):
        return ext_to_int32(bits)

    def _binary(self, op, a, b):
        if op == OP_ADD:
            return ext_add(a, b)
        if op == OP_SUB:
            return ext_sub(a, b)
        if op == OP_MUL:
            return ext_mul(a, b)
        if op == OP_DIV:
            return ext_div(a, b)
        ia, ib = self._int(a), self._int(b)
        if op == OP_OR:
            r = ia | ib
        elif op == OP_AND:
            r = ia & ib
        else:
            r = ia ^ ib
        return from_int(r)

    def _step(self, fn, *args):
        """Runs one arithmetic step; None (and Error) when it fails."""
        try:
            return fn(*args)
        except (Overflow, DomainError, IntRange):
            self.error = True
            return None

    def operate(self, code):
        if self.error:
            return
        if self.entry_text == "" and not self.input_loaded:
            if self.value_recycle and self.pending_op in (OP_MUL, OP_DIV) and code == OP_EQUAL:
                self.input = self.value
            else:
                self.pending_op = OP_EQUAL
        if code == OP_PERCENT:
            r = self._step(ext_mul, self.input, ONE_HUNDREDTH)
            if r is not None:
                self.input = r
            code = OP_EQUAL
        op = self.pending_op
        if op == OP_NONE:
            self.value = self.input
        elif op == OP_EQUAL:
            pass
        else:
            r = self._step(self._binary, op, self.value, self.input)
            if r is not None:
                self.value = r
        self.reset_entry()
        self.pending_op = OP_EQUAL
        if code == OP_NOT:
            r = self._step(lambda v: from_int(~self._int(v)), self.value)
            if r is not None:
                self.value = r
        elif code == OP_NEG:
            self.value = ext_neg(self.value)
        elif code == OP_MEMADD:
            self.memory_add()
        elif code == OP_MEMSUB:
            self.memory_subtract()
        elif code == OP_SQRT:
            r = self._step(ext_sqrt, self.value)
            if r is not None:
                self.value = r
        else:
            self.pending_op = code
        self.show_value()

    def memory_add(self):
        r = self._step(ext_add, self.memory, self.value)
        if r is not None:
            self.memory = r

    def memory_subtract(self):
        r = self._step(ext_sub, self.memory, self.value)
        if r is not None:
            self.memory = r

    def memory_clear(self):
        if self.error:
            return
        self.reset_memory()

    def memory_recall(self):
        if self.error:
            return
        if self.pending_op == OP_EQUAL:
            self.reset_all()
        self.reset_entry()
        self.input = self.memory
        self.input_loaded = True
        self.show_entry()

    # --- texts

    def _format_radix(self, bits):
        if self.radix == RD_HEX:
            try:
                i = ext_to_int32(bits)
            except IntRange:
                self.error = True
                return "- E -"
            return "%X" % (i & 0xFFFFFFFF)
        self.error = True
        return "- E -"

    def _finish(self, from_value):
        if self.error:
            self.display_text = "- E -"
            self.copy_text = ""
            self.exponent_text = ""
        elif self.display_exponent == 0:
            if "." not in self.display_text:
                self.display_text += "."
        else:
            self.exponent_text = exponent_suffix(self.display_exponent)
            if from_value:
                self.copy_text += self.exponent_text

    def show_value(self):
        if not self.error:
            if self.radix == RD_DEC:
                self.display_text, self.display_exponent = format_decimal(self.value)
            else:
                self.display_text = self._format_radix(self.value)
                self.display_exponent = 0
            self.copy_text = self.display_text
        self._finish(True)

    def show_entry(self):
        if not self.error:
            self.display_exponent = 0
            if self.input_loaded:
                if self.radix == RD_DEC:
                    self.display_text, self.display_exponent = format_decimal(self.input)
                else:
                    self.display_text = self._format_radix(self.input)
            elif self.entry_text == "":
                self.display_text = "0"
            else:
                self.display_text = self.entry_text
        self._finish(False)

    def info_text(self):
        if is_zero(self.memory):
            marker = ""
        elif not self.show_memory_sign:
            marker = "M"
        else:
            marker = "M-" if is_negative(self.memory) else "M+"
        return marker + "\r\n" + OP_SIGN.get(self.pending_op, "")

    def base_text(self):
        if self.display_exponent == 0 or self.error:
            return RADIX_NAME[self.radix]
        return exponent_suffix(self.display_exponent)


# ---------------------------------------------------------------------------------------------
# US keyboard layout

VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE = 8, 9, 13, 27, 32
VK_PRIOR, VK_NEXT, VK_END, VK_HOME = 33, 34, 35, 36
VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_INSERT, VK_DELETE = 37, 38, 39, 40, 45, 46
VK_F1 = 112

NAMED_KEYS = {"Enter": VK_RETURN, "Space": VK_SPACE, "Back": VK_BACK, "Tab": VK_TAB,
              "Esc": VK_ESCAPE, "PgUp": VK_PRIOR, "PgDn": VK_NEXT, "End": VK_END,
              "Home": VK_HOME, "Ins": VK_INSERT, "Del": VK_DELETE, "Up": VK_UP,
              "Down": VK_DOWN, "Left": VK_LEFT, "Right": VK_RIGHT}
NAMED_KEYS.update({"F%d" % i: VK_F1 + i - 1 for i in range(1, 13)})

# OEM keys: virtual-key code, unshifted and shifted character
OEM_KEYS = [(0xBA, ";", ":"), (0xBB, "=", "+"), (0xBC, ",", "<"), (0xBD, "-", "_"),
            (0xBE, ".", ">"), (0xBF, "/", "?"), (0xC0, "`", "~"), (0xDB, "[", "{"),
            (0xDC, "\\", "|"), (0xDD, "]", "}"), (0xDE, "'", '"')]
DIGIT_SHIFTED = ")!@#$%^&*("

# character -> (vk, shift)
CHAR_KEYS = {" ": (VK_SPACE, False)}
for _c in "abcdefghijklmnopqrstuvwxyz":
    CHAR_KEYS[_c] = (ord(_c.upper()), False)
    CHAR_KEYS[_c.upper()] = (ord(_c.upper()), True)
for _i, _c in enumerate("0123456789"):
    CHAR_KEYS[_c] = (ord(_c), False)
    CHAR_KEYS[DIGIT_SHIFTED[_i]] = (ord(_c), True)
for _vk, _u, _s in OEM_KEYS:
    CHAR_KEYS[_u] = (_vk, False)
    CHAR_KEYS[_s] = (_vk, True)
OEM_BY_VK = {vk: (u, s) for vk, u, s in OEM_KEYS}


def key_char(vk):
    """Low byte of MapVirtualKey(vk, MAPVK_VK_TO_CHAR)."""
    if ord("A") <= vk <= ord("Z") or ord("0") <= vk <= ord("9"):
        return vk
    if vk in OEM_BY_VK:
        return ord(OEM_BY_VK[vk][0])
    if vk in (VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE):
        return vk
    return 0


def typed_char(vk, shift, ctrl):
    """The one character ToAscii gives, or None."""
    if ord("A") <= vk <= ord("Z"):
        if ctrl:
            return vk - 64
        return vk if shift else vk + 32
    if ord("0") <= vk <= ord("9"):
        if ctrl:
            if shift and vk == ord("2"):
                return 0
            if shift and vk == ord("6"):
                return 30
            return None
        return ord(DIGIT_SHIFTED[vk - 48]) if shift else vk
    if vk in OEM_BY_VK:
        u, s = OEM_BY_VK[vk]
        if ctrl:
            if not shift:
                return {"[": 27, "\\": 28, "]": 29}.get(u)
            return 31 if u == "-" else None
        return ord(s if shift else u)
    if vk == VK_SPACE:
        return 32
    if vk == VK_RETURN:
        return 10 if ctrl else 13
    if vk == VK_BACK:
        return 127 if ctrl else 8
    if vk == VK_TAB:
        return None if ctrl else 9
    if vk == VK_ESCAPE:
        return 27
    return None


# ---------------------------------------------------------------------------------------------
# the window's key map and the driver

class Invalid(Exception):
    pass


def parse_key_line(line):
    """List of (vk, shift, ctrl) presses; raises Invalid."""
    keys = []
    i = 0
    ctrl = False
    while i < len(line):
        c = line[i]
        if c == "^":
            if ctrl:
                raise Invalid("^^")
            ctrl = True
            i += 1
            continue
        if c == "{":
            j = line.find("}", i + 2)   # "{}}" names the literal "}"
            if j < 0:
                raise Invalid("unbalanced {")
            name = line[i + 1:j]
            i = j + 1
            if name in ("{", "}", "^"):
                vk, shift = CHAR_KEYS[name]
            elif name in NAMED_KEYS:
                vk, shift = NAMED_KEYS[name], False
            else:
                raise Invalid("unknown key " + name)
        elif c == "}":
            raise Invalid("unbalanced }")
        elif c in CHAR_KEYS:
            vk, shift = CHAR_KEYS[c]
            i += 1
        else:
            raise Invalid("not a key")
        keys.append((vk, shift, ctrl))
        ctrl = False
    if ctrl:
        raise Invalid("^ at end")
    return keys


class Driver:
    def __init__(self):
        self.no_direct_enter = True
        self.value_recycle = True
        self.show_memory_sign = True
        self.target = True
        self.clipboard = None
        self.visible = True
        self.typed = ""
        self._new_calculator()

    def _new_calculator(self):
        self.calc = Calculator()
        self.calc.value_recycle = self.value_recycle
        self.calc.set_show_memory_sign(self.show_memory_sign)
        self.update_display()

    def update_display(self):
        c = self.calc
        self.labels = (c.display_text, c.info_text(), c.base_text())

    def deliver(self, text):
        if self.target:
            self.typed += text

    def state(self):
        c = self.calc
        return {"display": self.labels[0], "info": self.labels[1], "base": self.labels[2],
                "copy": c.copy_text, "error": c.error, "typed": self.typed,
                "clipboard": self.clipboard, "visible": self.visible,
                "value": hex20(c.value), "input": hex20(c.input), "memory": hex20(c.memory)}

    # --- FormKeyDown

    def key_down(self, vk, shift, ctrl):
        c = self.calc
        refresh = True
        # stage 1
        if vk == VK_BACK:
            c.backspace()
        elif vk == VK_RETURN and not ctrl:
            if c.pending_op == OP_EQUAL:
                self.deliver(c.copy_text)
            else:
                c.operate(OP_EQUAL)
                if not self.no_direct_enter:
                    self.deliver(c.copy_text)
        elif vk == VK_RETURN:
            c.memory_recall()
        elif vk == VK_SPACE:
            if c.pending_op != OP_EQUAL:
                c.operate(OP_EQUAL)
            self.deliver(c.copy_text + ",")
        elif vk == VK_PRIOR:
            c.set_radix(RD_HEX)
        elif vk == VK_NEXT:
            c.set_radix(RD_DEC)
        elif vk == VK_END:
            c.clear_entry()
        elif vk == VK_DELETE and not ctrl:
            c.clear()
        elif vk == VK_DELETE or vk == VK_F1 + 8:
            c.memory_clear()
        elif vk == VK_F1 + 9:
            c.operate(OP_MEMSUB)
        elif vk == VK_F1 + 10:
            c.operate(OP_MEMADD)
        elif vk == VK_F1 + 11:
            c.memory_recall()
        else:
            refresh = False
        if refresh:
            self.update_display()
        # stage 2
        kc = key_char(vk)
        refresh = True
        if ord("A") <= kc <= ord("F"):
            c.input_char(chr(kc))
        elif chr(kc) in "MJKLUIO" and kc:
            c.input_char("0123456"["MJKLUIO".index(chr(kc))])
        elif kc == ord("R"):
            c.operate(OP_SQRT)
        else:
            refresh = False
        if refresh:
            self.update_display()
        # stage 3
        t = typed_char(vk, shift, ctrl)
        if t is None:
            return
        ch = chr(t)
        refresh = True
        if t == 3:
            self.clipboard = c.copy_text
            refresh = False
        elif t == 22:
            refresh = False
            if self.clipboard is not None:
                c.input_text(self.clipboard)
                self.update_display()
        elif t == 24:
            self.clipboard = c.copy_text
            self.visible = False
            refresh = False
        elif ch == "%":
            c.operate(OP_PERCENT)
        elif ch == "&":
            c.operate(OP_AND)
        elif ch in "*:":
            c.operate(OP_MUL)
        elif ch in "+;":
            c.operate(OP_MEMADD if ctrl else OP_ADD)
        elif ch == ",":
            c.operate(OP_NEG)
        elif ch == "-":
            c.operate(OP_MEMSUB if ctrl else OP_SUB)
        elif ch in ".0123456789":
            c.input_char(ch)
        elif ch == "/":
            c.operate(OP_DIV)
        elif ch == "=":
            if ctrl:
                c.memory_recall()
            else:
                c.operate(OP_EQUAL)
        elif ch == "[":
            c.operate(OP_MEMADD)
        elif ch == "]":
            c.memory_recall()
        elif ch == "^":
            c.operate(OP_XOR)
        elif ch == "|":
            c.operate(OP_OR)
        elif ch == "~":
            c.operate(OP_NOT)
        else:
            refresh = False
        if refresh:
            self.update_display()

    # --- protocol

    def run_line(self, line):
        """The JSON object (a dict) that the driver prints for one input line."""
        self.typed = ""
        self.visible = True
        if line.startswith(":"):
            return self._command(line)
        try:
            keys = parse_key_line(line)
        except Invalid as e:
            return {"invalid": str(e)}
        for vk, shift, ctrl in keys:
            self.key_down(vk, shift, ctrl)
        return self.state()

    def _command(self, line):
        name, sep, arg = line[1:].partition(" ")
        if name == "set":
            m = re.fullmatch(r"(NoDirectEnter|ValueRecycle|ShowMemorySign|Target)=([01])", arg)
            if not m:
                return {"invalid": "bad :set"}
            on = m.group(2) == "1"
            opt = m.group(1)
            if opt == "NoDirectEnter":
                self.no_direct_enter = on
            elif opt == "ValueRecycle":
                self.value_recycle = on
                self.calc.value_recycle = on
            elif opt == "ShowMemorySign":
                self.show_memory_sign = on
                self.calc.set_show_memory_sign(on)
                self.update_display()
            else:
                self.target = on
            return self.state()
        if name == "clip":
            self.clipboard = arg
            return self.state()
        if name == "clip-none" and not sep:
            self.clipboard = None
            return self.state()
        if name == "reset" and not sep:
            self._new_calculator()
            return self.state()
        if name == "format":
            if not re.fullmatch(r"[0-9A-Fa-f]{20}", arg):
                return {"invalid": "bad hex"}
            bits = int(arg, 16)
            if not is_finite_valid(bits):
                return {"invalid": "not a finite value"}
            text, exp = format_decimal(bits)
            return {"text": text, "exponent": exp}
        if name == "parse":
            bits, err = parse_decimal(arg)
            return {"bits": hex20(bits), "error": err}
        return {"invalid": "unknown command"}
