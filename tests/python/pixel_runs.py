"""Runs of one colour along a row or column of a rendered page: how the pixel tests read where boxes were painted."""


def runs(image, colour, x=None, y=None):
    """The runs [start, end) of pixels of the colour along column x or along row y."""
    length = image.height if x is not None else image.width
    out, start = [], None
    for i in range(length + 1):
        hit = i < length and image.getpixel((x, i) if x is not None else (i, y)) == colour
        if hit and start is None:
            start = i
        elif not hit and start is not None:
            out.append((start, i))
            start = None
    return out
