#!/usr/bin/python3
"""An outside calendar reader against the program, and the two commands.

Writes a Vorn.dat, exports it with `vorn --export-ics`, parses the file with
Python's icalendar package (Debian python3-icalendar) and expands each
VEVENT's rule with dateutil.rrule; for several moments the start a calendar
shows (the occurrence in progress for an all-day anniversary, else the next
start not before the moment, the start itself for a one-off) must be the one
the program counts (next_start, built from the program's own computation).
Then `vorn --import-ics` of that file into an empty folder gives back the
same Vorn.dat byte for byte, refuses while the folder is locked as a running
Vorn locks it, and fails with status 1 and a message for a missing file.

    ics_outside_reader.py VORN NEXT_START
"""

import datetime
import fcntl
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


def check_commands(vorn, folder, ics):
    """Returns the number of faults found in the command-line round trip."""
    faults = 0
    empty = os.path.join(folder, "empty")
    os.mkdir(empty)
    # A running Vorn holds a lock on its data file's folder: nothing changes.
    held = os.open(empty, os.O_RDONLY)
    fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
    refused = subprocess.run([vorn, "--import-ics", ics], cwd=empty, capture_output=True, encoding="utf-8")
    os.close(held)
    if refused.returncode != 1 or not refused.stderr or os.path.exists(os.path.join(empty, "Vorn.dat")):
        faults += 1
        print(f"import under the lock: status {refused.returncode}, stderr {refused.stderr!r}")
    done = subprocess.run([vorn, "--import-ics", ics], cwd=empty, capture_output=True, encoding="utf-8")
    with open(os.path.join(folder, "Vorn.dat"), "rb") as a, open(os.path.join(empty, "Vorn.dat"), "rb") as b:
        same = a.read() == b.read()
    if done.returncode != 0 or f"{len(EVENTS)} 件の予定を追加しました" not in done.stdout or not same:
        faults += 1
        print(f"round trip: status {done.returncode}, stdout {done.stdout!r}, same file {same}")
    missing = subprocess.run([vorn, "--import-ics", "no-such.ics"], cwd=empty, capture_output=True, encoding="utf-8")
    if missing.returncode != 1 or "no-such.ics" not in missing.stderr:
        faults += 1
        print(f"missing file: status {missing.returncode}, stderr {missing.stderr!r}")
    return faults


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
        failures += check_commands(vorn, folder, ics)
    if failures:
        print(f"{failures} differences")
        return 1
    print(f"{len(EVENTS)} events at {len(MOMENTS)} moments: the calendar reader and the program agree;"
          " the commands round-trip the data file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
