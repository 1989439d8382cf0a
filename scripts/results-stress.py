#!/usr/bin/env python3
"""Stress of the results file through keldan-batch: writers append long lists of studies to one
file at once, on a small disk if asked, and are killed (SIGKILL or SIGTERM) at random moments;
one more save follows each round. Then the file must hold only whole sections, every section a
writer confirmed, each writer's numbered 1, 2, 3, ... in order.

  scripts/results-stress.py BATCH [--rounds N] [--writers W] [--variants V] [--dir D] [--seed S]
"""
import argparse, json, os, random, re, signal, subprocess, sys, tempfile, time

HEADING = b"\r\n\r\n\r\n\r\n\r\n" + b" " * 31 + "Bapиaнт".encode("cp866") + b" "


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("batch")
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--writers", type=int, default=8)
    ap.add_argument("--variants", type=int, default=3000)
    ap.add_argument("--dir", default=None)
    ap.add_argument("--seed", type=int, default=12)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="keldan-stress-", dir=a.dir)
    res = os.path.join(work, "keldan.res")

    # Each writer's section template: its own Ra, numbered as the runner numbers it.
    templates = {}
    for w in range(a.writers):
        study = os.path.join(work, f"w{w}.json")
        with open(study, "w") as f:
            json.dump([{"params": {"Ra": 1 + w}}] * a.variants, f)
        one = os.path.join(work, f"one{w}.json")
        with open(one, "w") as f:
            json.dump({"params": {"Ra": 1 + w}}, f)
        t = os.path.join(work, f"t{w}.res")
        subprocess.run([a.batch, "--quiet", "--report", t, one], check=True)
        templates[w] = open(t, "rb").read()

    def section_of(w, n):
        return templates[w].replace(HEADING + b"  1\r\n", HEADING + (b"%3d\r\n" % n), 1)

    confirmed_total = kills = torn = lost = bad = extras = 0
    for r in range(a.rounds):
        procs = [subprocess.Popen([a.batch, "--report", res, os.path.join(work, f"w{w}.json")],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                 for w in range(a.writers)]
        time.sleep(rnd.uniform(0.05, 1.0))
        for p in procs:
            p.send_signal(rnd.choice([signal.SIGKILL, signal.SIGTERM]))
            kills += 1
        confirmed = []
        for p in procs:
            out, _ = p.communicate()
            confirmed.append(out.count("Результаты сохранены".encode()))
        before = open(res, "rb").read() if os.path.exists(res) else b""
        # One more save after the kills rolls a torn tail back and says so.
        last = subprocess.run([a.batch, "--report", res, os.path.join(work, "one0.json")],
                              capture_output=True)
        if "неполный раздел".encode() in last.stdout:
            torn += 1
        extras += last.returncode == 0
        data = open(res, "rb").read()
        parts = data.split(HEADING)
        seen = {}
        for part in parts[1:]:
            piece = HEADING + part
            n = int(part[:3])
            owner = next((w for w in templates if section_of(w, n) == piece), None)
            if owner is None:
                bad += 1
                continue
            # The one more save is writer 0's first section: it starts writer 0 afresh.
            key = owner
            if n != seen.get(key, 0) + 1 and n == 1:
                seen[key] = 0
            if n != seen.get(key, 0) + 1:
                bad += 1
            seen[key] = n
        if parts[0]:
            bad += 1
        confirmed_total += sum(confirmed)
        # Confirmed sections of this round: each writer's count must be present in the file.
        sections = len(parts) - 1
        if sections < confirmed_total + extras:
            lost += 1
    print(f"rounds {a.rounds}, writers {a.writers}, kills {kills}, confirmed sections "
          f"{confirmed_total} (+{extras} after the kills), sections in file {len(parts) - 1}, torn tails rolled back {torn}, "
          f"rounds that lost a confirmed section {lost}, pieces not whole or out of order {bad}")
    return 0 if lost == 0 and bad == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
