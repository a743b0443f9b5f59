#!/usr/bin/env python3
"""Runs the examples of one Markdown file as written.

run_examples.py BIN_DIR FILE.md
run_examples.py --checkout ROOT FILE.md

Fenced blocks whose info string starts with a word below are the examples;
other blocks (indented ones, ``ini``, ...) are left alone:

  ```sh               run with bash -euo pipefail; its standard output is kept
  ```sh checkout      a command on the checkout itself (it builds or runs the
                      tests): run only with --checkout, from ROOT (.ci/run)
  ```text file=NAME   written to NAME before the blocks that follow run
  ```text output      the standard output of the sh block before it
  ```text expect=NAME the file NAME as the sh block before it left it

A line of an expected text that is "…" alone stands for any lines, and "…"
inside a line for any characters. Every block of a file runs in one scratch
directory, in order, with the build's programs first on PATH and also as
build/release/bin (where ./tools/run.sh puts them), HOME and the settings
directory inside the scratch directory, and TZ=UTC.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")


def blocks(text):
    """(line number, info words, body) of every fenced block."""
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start, info, body = i + 1, m.group(1).split(), []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"line {start}: fenced block is not closed")
        out.append((start, info, "\n".join(body) + "\n"))
        i += 1
    return out


def pattern(expected):
    """A regular expression for an expected text with its "…" wildcards."""
    parts = []
    for line in expected.rstrip("\n").split("\n"):
        if line == "…":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append("[^\n]*".join(re.escape(p) for p in line.split("…")) + r"\n")
    return re.compile("".join(parts))


def attribute(info, key):
    for word in info[1:]:
        if word.startswith(key + "="):
            return word[len(key) + 1:]
    return None


def run_in_checkout(root, doc, examples):
    """Runs the `sh checkout` blocks from the checkout's top directory."""
    failures = 0
    for line, info, body in examples:
        if info[0] != "sh" or "checkout" not in info[1:]:
            continue
        r = subprocess.run(["bash", "-euo", "pipefail", "-c", body], cwd=root)
        if r.returncode != 0:
            failures += 1
            print(f"{doc}:{line}: exit status {r.returncode}\n{body}")
    return 1 if failures else 0


def examples_of(doc):
    with open(doc, encoding="utf-8") as f:
        return [b for b in blocks(f.read()) if b[1] and b[1][0] in ("sh", "text")]


def main():
    if sys.argv[1] == "--checkout":
        return run_in_checkout(os.path.abspath(sys.argv[2]), sys.argv[3], examples_of(sys.argv[3]))
    bin_dir, doc = os.path.abspath(sys.argv[1]), sys.argv[2]
    examples = examples_of(doc)
    in_checkout = [b for b in examples if b[1][0] == "sh" and "checkout" in b[1][1:]]
    examples = [b for b in examples if b not in in_checkout]
    if not examples:
        print(f"{doc}: no examples here; {len(in_checkout)} left to .ci/run (checkout)")
        return 0
    scratch = tempfile.mkdtemp(prefix="zorvi-doc-")
    failures = 0
    try:
        os.makedirs(os.path.join(scratch, "build/release"))
        os.symlink(bin_dir, os.path.join(scratch, "build/release/bin"))
        env = dict(os.environ)
        env.update(PATH=bin_dir + os.pathsep + env.get("PATH", "/usr/bin:/bin"), HOME=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, ".config"), TZ="UTC", TMP=scratch)
        for key in ("DISPLAY", "ZORVI_DRIVER", "ZORVI_SCRIPT", "ZORVI_TRACE"):
            env.pop(key, None)
        last_out = None
        for line, info, body in examples:
            where = f"{doc}:{line}"
            if info[0] == "sh":
                r = subprocess.run(["bash", "-euo", "pipefail", "-c", body], cwd=scratch, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
                last_out = r.stdout.decode("utf-8", "replace")
                if r.returncode != 0:
                    failures += 1
                    print(f"{where}: exit status {r.returncode}\n{body}--- stdout\n{last_out}"
                          f"--- stderr\n{r.stderr.decode('utf-8', 'replace')}")
                continue
            name = attribute(info, "file")
            if name is not None:
                with open(os.path.join(scratch, name), "w", encoding="utf-8") as f:
                    f.write(body)
                continue
            expect = attribute(info, "expect")
            if expect is None and "output" not in info[1:]:
                continue  # a text block that is not an example
            if last_out is None:
                failures += 1
                print(f"{where}: an expected text with no sh block before it")
                continue
            if expect is not None:
                try:
                    with open(os.path.join(scratch, expect), encoding="utf-8") as f:
                        got = f.read()
                except OSError as e:
                    failures += 1
                    print(f"{where}: {expect}: {e.strerror}")
                    continue
            else:
                got = last_out
            if not pattern(body).fullmatch(got):
                failures += 1
                print(f"{where}: {expect or 'the output'} differs\n--- expected\n{body}--- got\n{got}")
        ran = sum(1 for b in examples if b[1][0] == "sh")
        print(f"{doc}: {ran} examples run, {failures} failed; {len(in_checkout)} left to .ci/run (checkout)")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
