"""What the benchmark scripts share: their result files read back, percentiles, the table."""


def fields(path):
    """Rows of "key value key value ..." lines as dicts of floats."""
    rows = []
    for line in open(path):
        words = line.split()
        rows.append({words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)})
    return rows


def pct(values, q):
    values = sorted(values)
    k = (len(values) - 1) * q
    lo = int(k)
    hi = min(lo + 1, len(values) - 1)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


def print_table(head, rows):
    """A Markdown table, its columns as wide as their widest cell."""
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
