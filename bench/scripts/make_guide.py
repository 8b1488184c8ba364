#!/usr/bin/env python3
"""Writes an XMLTV programme guide for the guide reader's figures and tests.

By default two weeks of 200 channels, about 60,000 programmes (some 35 MB), from
20 October 2024 on: the times are Berlin's local ones, so the zone goes from +0200 to
+0100 on 27 October. Titles, sub-titles and descriptions of a few hundred bytes are German
texts with umlauts; about one programme in 150 is a "Tatort", and some mention München.
The same seed gives the same file.

Usage: make_guide.py --output FILE [--gzip] [--channels N] [--days N] [--seed N]
Standard library only.
"""

import argparse
import datetime
import gzip
import random
import sys
from xml.sax.saxutils import escape, quoteattr

START = datetime.datetime(2024, 10, 20, 5, 0, tzinfo=datetime.timezone.utc)

KNOWN_CHANNELS = [
    ("daserste.de", "Das Erste"), ("zdf.de", "ZDF"), ("arte.de", "arte"),
    ("3sat.de", "3sat"), ("phoenix.de", "phoenix"), ("kika.de", "KiKA"),
    ("br.de", "BR Fernsehen"), ("wdr.de", "WDR Fernsehen"), ("ndr.de", "NDR Fernsehen"),
    ("mdr.de", "MDR Fernsehen"), ("swr.de", "SWR Fernsehen"), ("hr.de", "hr-fernsehen"),
    ("rbb.de", "rbb Fernsehen"), ("one.de", "ONE"), ("tagesschau24.de", "tagesschau24"),
    ("zdfneo.de", "ZDFneo"), ("zdfinfo.de", "ZDFinfo"), ("alpha.de", "ARD alpha"),
]

SERIES = [
    "Tagesschau", "Tagesthemen", "heute journal", "Sportschau", "Brisant", "Panorama",
    "Weltspiegel", "Kulturzeit", "nano", "Quarks", "Planet Wissen", "Terra X",
    "Markus Lanz", "Maischberger", "Hart aber fair", "Polizeiruf 110", "Ein Fall für zwei",
    "SOKO München", "Die Rosenheim-Cops", "Großstadtrevier", "Morden im Norden",
    "Sturm der Liebe", "In aller Freundschaft", "Rote Rosen", "Der Bergdoktor",
    "Die Küchenschlacht", "Löwenzahn", "Die Sendung mit der Maus", "Verrückt nach Meer",
    "Elefant, Tiger & Co.", "Nachtcafé", "Zapp", "extra 3", "Die Anstalt", "Wetter vor acht",
    "Gefragt – Gejagt", "Wer weiß denn sowas?", "Lindenstraße", "Die Küstenwache",
    "Um Himmels Willen", "Hubert ohne Staller", "Watzmann ermittelt", "Der Alte",
]
ADJECTIVES = [
    "lange", "kalte", "stille", "große", "dunkle", "letzte", "fremde", "schöne", "grüne",
    "gefährliche", "verlorene", "müde", "fröhliche", "weiße", "böse",
]
NOUNS = [
    "Nacht", "Straße", "Grenze", "Brücke", "Küste", "Stadt", "Insel", "Spur", "Wahrheit",
    "Erbschaft", "Flucht", "Rückkehr", "Sehnsucht", "Lüge", "Mühle",
]
PEOPLE = [
    "Kommissarin Lindholm", "Hauptkommissar Thiel", "Dr. Börne", "die Bürgermeisterin",
    "ein junger Förster", "Familie Müller", "der Bäckermeister Jäger", "eine Ärztin",
    "zwei Schülerinnen", "der alte Fährmann", "Kommissar Faber", "die Journalistin Özdemir",
]
PLACES = [
    "München", "Köln", "Düsseldorf", "Lübeck", "Würzburg", "Göttingen", "Saarbrücken",
    "Nürnberg", "einem Dorf im Allgäu", "der Lüneburger Heide", "Zürich", "Österreich",
]
EVENTS = [
    "ermittelt in einem rätselhaften Mordfall",
    "gerät in einen Streit um ein altes Grundstück",
    "muss eine schwierige Entscheidung treffen",
    "sucht nach einem verschwundenen Mädchen",
    "kämpft um die Zukunft des Familienbetriebs",
    "entdeckt ein lange gehütetes Geheimnis",
    "begleitet eine Expedition über die Alpen",
    "erfährt von einer Erpressung mit hohem Lösegeld",
]
AFTERMATHS = [
    "Doch nichts ist so, wie es zunächst scheint.",
    "Die Spur führt zu einem Verdächtigen, der ein wasserdichtes Alibi hat.",
    "Dabei stößt sie auf Widerstand, mit dem niemand gerechnet hat.",
    "Ein Wettlauf gegen die Zeit beginnt.",
    "Die Dreharbeiten fanden an Originalschauplätzen statt.",
    "Zuschauerinnen und Zuschauer können sich am Ende der Sendung telefonisch beteiligen.",
    "Mit Gästen aus Politik, Kultur und Gesellschaft wird über die Woche gesprochen.",
    "Die Reportage zeigt eindrucksvolle Bilder von Küsten, Wäldern und Städten.",
]
CATEGORIES = ["Krimi", "Nachrichten", "Serie", "Dokumentation", "Kinder", "Talk", "Film",
              "Sport", "Magazin", "Quiz"]
# Programme lengths in minutes, drawn so that a day holds about 21 programmes.
LENGTHS = [5, 15, 25, 30, 30, 45, 45, 60, 60, 60, 90, 90, 105, 120, 150, 150]


def last_sunday(year, month):
    day = datetime.date(year, month + 1, 1) - datetime.timedelta(days=1)
    return day - datetime.timedelta(days=(day.weekday() + 1) % 7)


def berlin_offset(instant):
    """Berlin's offset from UTC in hours: summer time from the last Sunday of March to
    the last Sunday of October, each at 01:00 UTC."""
    year = instant.year
    begin = datetime.datetime.combine(last_sunday(year, 3), datetime.time(1),
                                      datetime.timezone.utc)
    end = datetime.datetime.combine(last_sunday(year, 10), datetime.time(1),
                                    datetime.timezone.utc)
    return 2 if begin <= instant < end else 1


def xmltv_time(instant):
    offset = berlin_offset(instant)
    local = instant + datetime.timedelta(hours=offset)
    return local.strftime("%Y%m%d%H%M%S") + " +0%d00" % offset


def channels(count):
    result = list(KNOWN_CHANNELS[:count])
    for number in range(len(result), count):
        result.append(("kanal%d.example.de" % number, "Kanal %d" % number))
    return result


def description(rng):
    sentences = []
    while sum(len(s) for s in sentences) < rng.randint(220, 520):
        person = rng.choice(PEOPLE)
        sentences.append("%s%s %s in %s." % (person[0].upper(), person[1:],
                                             rng.choice(EVENTS), rng.choice(PLACES)))
        sentences.append(rng.choice(AFTERMATHS))
    return " ".join(sentences)


def programme_texts(rng):
    roll = rng.random()
    if roll < 0.007:
        title = "Tatort"
        sub_title = "Die %s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS))
    elif roll < 0.75:
        title = rng.choice(SERIES)
        sub_title = ("Folge %d: Die %s %s" % (rng.randint(1, 900), rng.choice(ADJECTIVES),
                                              rng.choice(NOUNS))
                     if rng.random() < 0.6 else None)
    else:
        title = "Die %s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS))
        sub_title = None
    return title, sub_title, description(rng), rng.choice(CATEGORIES)


def write_guide(out, channel_count, days, seed):
    rng = random.Random(seed)
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
    out.write('<!DOCTYPE tv SYSTEM "xmltv.dtd">\n')
    out.write('<tv generator-info-name="make_guide.py">\n')
    listed = channels(channel_count)
    for channel_id, name in listed:
        out.write('  <channel id=%s>\n    <display-name lang="de">%s</display-name>\n'
                  '  </channel>\n' % (quoteattr(channel_id), escape(name)))
    end = START + datetime.timedelta(days=days)
    count = 0
    for channel_id, _ in listed:
        at = START
        while at < end:
            stop = at + datetime.timedelta(minutes=rng.choice(LENGTHS))
            title, sub_title, desc, category = programme_texts(rng)
            out.write('  <programme start="%s" stop="%s" channel=%s>\n'
                      % (xmltv_time(at), xmltv_time(stop), quoteattr(channel_id)))
            out.write('    <title lang="de">%s</title>\n' % escape(title))
            if sub_title:
                out.write('    <sub-title lang="de">%s</sub-title>\n' % escape(sub_title))
            out.write('    <desc lang="de">%s</desc>\n' % escape(desc))
            out.write('    <category lang="de">%s</category>\n' % category)
            out.write('  </programme>\n')
            at = stop
            count += 1
    out.write('</tv>\n')
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--gzip", action="store_true", help="write it gzip-compressed")
    parser.add_argument("--channels", type=int, default=200)
    parser.add_argument("--days", type=int, default=14)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.gzip:
        out = gzip.open(args.output, "wt", encoding="utf-8", compresslevel=6)
    else:
        out = open(args.output, "w", encoding="utf-8")
    with out:
        count = write_guide(out, args.channels, args.days, args.seed)
    print("%s: %d channels, %d programmes" % (args.output, args.channels, count),
          file=sys.stderr)


if __name__ == "__main__":
    main()
