#!/bin/sh
# Every test must say what it checks: a parameterised case is named by its
# generator (race0, chase, selection_3), never by a bare index or by gtest's
# print of the parameter (a struct prints as its raw bytes).
# Usage: test_names.sh CTEST BUILD_DIR
bad=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E '/[0-9]+$|GetParam|byte object|[[:space:]]')
if [ -n "$bad" ]; then
  echo "these tests have no readable name; give their INSTANTIATE_TEST_SUITE_P a name generator:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "every test has a readable name"
