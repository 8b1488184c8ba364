#!/usr/bin/env python3
"""Writes the dialog backgrounds data/welcome.svg and data/change-event.svg.

Both pictures are 550 x 429 (the dialog size at 96 dpi) and use plain SVG 1.1 shapes,
gradients and one title text, so they render crisply at any scale.  The first argument,
if given, is the output folder (default: data/).
"""
import os
import sys

WIDTH, HEIGHT = 550, 429
FONT = "DejaVu Sans, Liberation Sans, Arial, sans-serif"
TITLE = "Koravia Scheduler"

BAND_DARK = "#1f4e8c"
BAND_LIGHT = "#2f6fbf"
ACCENT = "#9fc0e8"       # thin rule along the bands
RIM = "#2a72c4"          # clock rim, as in the application icon
HANDS = "#16263a"
WHITE = "#ffffff"

HEADER_H = 64            # top band: y 0..64, rule 64..67
FOOTER_Y = 392           # bottom band: y 392..429, rule 388..390
FOOTER_END = 352         # bottom band ends in a slant before the dialog buttons


def defs(with_monitor):
    """Gradients of the bands, plus those of the monitor when it is drawn."""
    return f"""  <defs>
    <linearGradient id="band" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{BAND_DARK}"/>
      <stop offset="1" stop-color="{BAND_LIGHT}"/>
    </linearGradient>
    <linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{WHITE}" stop-opacity="0.14"/>
      <stop offset="1" stop-color="{WHITE}" stop-opacity="0"/>
    </linearGradient>
{MONITOR_GRADIENTS if with_monitor else ""}  </defs>
"""


MONITOR_GRADIENTS = """    <linearGradient id="screen" x1="0" y1="0" x2="0.35" y2="1">
      <stop offset="0" stop-color="#27477a"/>
      <stop offset="1" stop-color="#14233d"/>
    </linearGradient>
    <linearGradient id="bezel" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3a4452"/>
      <stop offset="1" stop-color="#252c36"/>
    </linearGradient>
    <radialGradient id="floor" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#9aa8bb" stop-opacity="0.45"/>
      <stop offset="1" stop-color="#9aa8bb" stop-opacity="0"/>
    </radialGradient>
"""


def header():
    """The top band with the title at the left and the clock logo at the right."""
    return f"""  <!-- top band -->
  <rect x="0" y="0" width="{WIDTH}" height="{HEADER_H}" fill="url(#band)"/>
  <rect x="0" y="0" width="{WIDTH}" height="{HEADER_H // 2}" fill="url(#gloss)"/>
  <rect x="0" y="{HEADER_H}" width="{WIDTH}" height="3" fill="{ACCENT}"/>
  <text x="22" y="41" font-family="{FONT}" font-weight="bold" font-size="24"
        fill="{WHITE}">{TITLE}</text>
{logo(510, 32)}"""


def logo(cx, cy):
    """A small clock face in the style of the application icon, centred on (cx, cy)."""
    ticks = "\n".join(
        f'    <rect x="{x}" y="{y}" width="{w}" height="{h}"/>'
        for x, y, w, h in [(cx - 1.5, cy - 17, 3, 5), (cx + 12, cy - 1.5, 5, 3),
                           (cx - 1.5, cy + 12, 3, 5), (cx - 17, cy - 1.5, 5, 3)])
    return f"""  <!-- logo -->
  <circle cx="{cx + 1.5}" cy="{cy + 2}" r="24" fill="#0b2447" fill-opacity="0.3"/>
  <circle cx="{cx}" cy="{cy}" r="24" fill="{WHITE}"/>
  <circle cx="{cx}" cy="{cy}" r="20" fill="{WHITE}" stroke="{RIM}" stroke-width="4"/>
  <g fill="{RIM}">
{ticks}
  </g>
  <g fill="{HANDS}">
    <rect x="{cx - 1.5}" y="{cy - 11}" width="3" height="12.5" rx="1"/>
    <rect x="{cx - 8}" y="{cy - 1.5}" width="9.5" height="3" rx="1"/>
  </g>
  <circle cx="{cx}" cy="{cy}" r="1.5" fill="{RIM}"/>
"""


def footer():
    """The bottom band: a rule across the width and a band that stops short of the buttons."""
    marks = list(range(20, FOOTER_END - 40, 16))
    ticks = "\n".join(
        f'    <rect x="{x}" y="{406 if i % 4 else 403}" width="1.5" height="{6 if i % 4 else 12}"/>'
        for i, x in enumerate(marks))
    end_low = FOOTER_END - 22
    return f"""  <!-- bottom band -->
  <rect x="0" y="{FOOTER_Y - 4}" width="{WIDTH}" height="2" fill="{ACCENT}"/>
  <path d="M0,{FOOTER_Y} H{FOOTER_END} L{end_low},{HEIGHT} H0 Z" fill="url(#band)"/>
  <g fill="{WHITE}" fill-opacity="0.35">
    <rect x="20" y="408.5" width="{marks[-1] - 18.5}" height="1"/>
{ticks}
  </g>
"""


def eighth_note(x, y, flag=True):
    """An eighth note whose head is centred on (x, y); stem up on the right."""
    parts = [f'    <ellipse cx="{x}" cy="{y}" rx="6.5" ry="4.6" '
             f'transform="rotate(-22 {x} {y})"/>',
             f'    <rect x="{x + 4.5}" y="{y - 34}" width="2" height="33"/>']
    if flag:
        sx, sy = x + 6.5, y - 34
        parts.append(f'    <path d="M{sx},{sy} C{sx + 1},{sy + 7} {sx + 11},{sy + 10} {sx + 8},{sy + 24} '
                     f'C{sx + 8.5},{sy + 16} {sx + 4},{sy + 13} {sx},{sy + 12} Z"/>')
    return "\n".join(parts)


def monitor():
    """A computer monitor on a stand, playing music, at the left of the Welcome page."""
    staff = "\n".join(f'    <rect x="44" y="{y}" width="162" height="1"/>'
                      for y in range(146, 196, 10))
    notes = "\n".join([
        eighth_note(68, 186),
        eighth_note(108, 176, flag=False),
        eighth_note(140, 161, flag=False),
        # beam joining the two stems above
        f'    <path d="M{108 + 4.5},{176 - 34} L{140 + 6.5},{161 - 34} '
        f'L{140 + 6.5},{161 - 28} L{108 + 4.5},{176 - 28} Z"/>',
        eighth_note(180, 171),
    ])
    return f"""  <!-- monitor -->
  <ellipse cx="125" cy="314" rx="82" ry="9" fill="url(#floor)"/>
  <path d="M112,254 H138 L146,300 H104 Z" fill="#3a4452"/>
  <rect x="78" y="298" width="94" height="12" rx="5" fill="#2b323d"/>
  <rect x="78" y="298" width="94" height="3" rx="1.5" fill="#4b5666"/>
  <rect x="22" y="102" width="206" height="156" rx="11" fill="url(#bezel)"/>
  <rect x="32" y="112" width="186" height="128" rx="3" fill="url(#screen)"/>
  <rect x="119" y="246" width="12" height="3" rx="1.5" fill="#6d7a8c"/>
  <!-- on screen: a stave with eighth notes and a play bar -->
  <g fill="#7fa6db" fill-opacity="0.45">
{staff}
  </g>
  <g fill="{WHITE}">
{notes}
  </g>
  <circle cx="46" cy="124" r="4" fill="#e5534b"/>
  <path d="M44,213 L52,218 L44,223 Z" fill="{WHITE}"/>
  <rect x="60" y="217" width="144" height="3" rx="1.5" fill="#4a6894"/>
  <rect x="60" y="217" width="88" height="3" rx="1.5" fill="#6fb0ff"/>
  <circle cx="148" cy="218.5" r="4" fill="{WHITE}"/>
"""


def document(description, body, with_monitor=False):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- {description} Drawn by tools/artwork/make-backgrounds.py. -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">
{defs(with_monitor)}  <rect x="0" y="0" width="{WIDTH}" height="{HEIGHT}" fill="{WHITE}"/>
{body}</svg>
"""


def main(folder):
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "welcome.svg": document(
            "Welcome page background: blue title band with the clock logo, a monitor "
            "playing music at the left, white space for the texts and a blue bottom band.",
            header() + monitor() + footer(), with_monitor=True),
        "change-event.svg": document(
            "Change Event dialog background: blue title band with the clock logo, a white "
            "working area for the event fields and a blue bottom band.",
            header() + footer()),
    }
    for name, text in pictures.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data")
