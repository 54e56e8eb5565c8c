#!/usr/bin/python3
"""An outside calendar reader against the program.

Writes a Vorn.dat, exports it with `vorn --export-ics`, parses the file with
Python's icalendar package (Debian python3-icalendar) and expands each
VEVENT's rule with dateutil.rrule; for several moments the start a calendar
shows (the occurrence in progress for an all-day anniversary, else the next
start not before the moment, the start itself for a one-off) must be the one
the program counts (next_start, built from the program's own computation).

    ics_outside_reader.py VORN NEXT_START
"""

import datetime
import os
import subprocess
import sys
import tempfile

from dateutil import rrule
import icalendar

EVENTS = [
    "2000/05/10,09:00:00,yearly,Y,60",
    "2001/12/24,19:00:00,クリスマス会,Y,120",
    "1990/05/10,00:00:00,誕生日,B,0",
    "1988/02/29,00:00:00,閏日生まれ,B,0",
    "2000/02/29,18:00:00,閏日,Y,0",
    "2024/02/28,08:00:00,毎朝,D,15",
    "2023/12/31,23:30:00,大晦日の夜,D,60",
    "2024/01/15,10:00:00,毎月,M,30",
    "2024/06/01,12:30:00,一回, ,0",
]

MOMENTS = [
    "2024-03-01T12:00:00",
    "2023-02-28T10:00:00",
    "2023-03-01T10:00:00",
    "2024-02-29T09:00:00",
    "2024-05-10T15:00:00",
    "2024-12-24T19:00:00",
    "2025-01-01T00:00:00",
    "2100-02-28T18:00:01",
]

FREQS = {"YEARLY": rrule.YEARLY, "MONTHLY": rrule.MONTHLY, "DAILY": rrule.DAILY}


def as_datetime(value):
    if isinstance(value, datetime.datetime):
        return value
    return datetime.datetime.combine(value, datetime.time())


def occurrences(event):
    """The event's starts as a dateutil rule or rule set."""
    start = as_datetime(event.decoded("DTSTART"))
    rule = event.get("RRULE")
    if rule is None:
        return None, start
    freq = rule["FREQ"][0]
    skip = [str(s).upper() for s in rule.get("SKIP", [])]
    plain = rrule.rrule(FREQS[freq], dtstart=start)
    if skip != ["FORWARD"]:
        return plain, start
    # dateutil knows no RFC 7529 SKIP; a yearly 29 February moved forward is
    # its own rules: 29 February in leap years, 1 March in the others (1 March
    # being day 61 of a leap year).
    assert freq == "YEARLY" and (start.month, start.day) == (2, 29), event
    forward = rrule.rruleset()
    forward.rrule(plain)
    forward.rrule(rrule.rrule(rrule.YEARLY, dtstart=start, bymonth=3, bymonthday=1))
    forward.exrule(rrule.rrule(rrule.YEARLY, dtstart=start, bymonth=3, bymonthday=1, byyearday=61))
    return forward, start


def calendar_start(event, moment):
    rule, start = occurrences(event)
    if rule is None:
        return start
    if event.get("X-VORN-ANNIVERSARY") is not None:
        # A calendar shows the anniversary of the day as the day's event.
        last = rule.before(moment, inc=True)
        if last is not None and not isinstance(event.decoded("DTSTART"), datetime.datetime):
            if moment < last + datetime.timedelta(days=1):
                return last
    return rule.after(moment, inc=True)


def main():
    vorn, next_start = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="vorn-ics-") as folder:
        with open(os.path.join(folder, "Vorn.dat"), "wb") as data:
            data.write("".join(line + "\r\n" for line in EVENTS).encode("cp932"))
        ics = os.path.join(folder, "out.ics")
        subprocess.run([vorn, "--export-ics", ics], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        with open(ics, "rb") as f:
            calendar = icalendar.Calendar.from_ical(f.read())
        events = [c for c in calendar.walk() if c.name == "VEVENT"]
        assert len(events) == len(EVENTS), (len(events), len(EVENTS))
        for line, event in zip(EVENTS, events):
            assert str(event.get("SUMMARY")) == line.split(",")[2], (line, event.get("SUMMARY"))
        for text in MOMENTS:
            moment = datetime.datetime.fromisoformat(text)
            program = subprocess.run([next_start, text], cwd=folder, check=True, capture_output=True,
                                     text=True).stdout.split()
            for line, event, ours in zip(EVENTS, events, program):
                theirs = calendar_start(event, moment).isoformat()
                if theirs != ours:
                    failures += 1
                    print(f"at {text}: {line}: calendar {theirs}, program {ours}")
    if failures:
        print(f"{failures} differences")
        return 1
    print(f"{len(EVENTS)} events at {len(MOMENTS)} moments: the calendar reader and the program agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
