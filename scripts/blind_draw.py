#!/usr/bin/env python3
"""Draws entries of the engine tester's list of forms (fuzz/tester/forms.tsv) by lot, for a blind
measure: someone who has not read fuzz/ plants one fault in the engine's code of each drawn form.

Usage: scripts/blind_draw.py N SEED [--kind KIND ...] [--all]
  N       how many entries to draw (all of them when fewer are listed)
  SEED    the seed of the draw; the same seed and list draw the same entries
  --kind  draw among entries of these kinds only (function, operator, condition, clause, ...)
  --all   draw among the forms the engine does not offer too (by default only those it runs)
Prints one drawn entry a line: its number in the draw, kind, name, and the relations the list
says give it a second answer.
"""
import argparse
import os
import random
import sys


def entries(path):
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cols = line.split('\t')
            cols += [''] * (7 - len(cols))
            if cols[0] == 'relation':
                continue
            yield {'kind': cols[0], 'name': cols[1], 'relations': cols[3], 'shapes': cols[4], 'note': cols[5]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('n', type=int)
    parser.add_argument('seed', type=int)
    parser.add_argument('--kind', action='append', default=[])
    parser.add_argument('--all', action='store_true')
    parser.add_argument('--list', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz',
                                                      'tester', 'forms.tsv'))
    args = parser.parse_args()
    pool = [e for e in entries(args.list)
            if (args.all or not e['note'].startswith('not offered')) and (not args.kind or e['kind'] in args.kind)]
    if not pool:
        sys.exit('blind_draw: no entry to draw from')
    drawn = random.Random(args.seed).sample(pool, min(args.n, len(pool)))
    for i, e in enumerate(drawn, 1):
        print('%d\t%s\t%s\t%s' % (i, e['kind'], e['name'], e['relations']))


if __name__ == '__main__':
    main()
