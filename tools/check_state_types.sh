#!/bin/sh
# Checks that the compiler holds each screen to its values: a state is made from its screen's type
# only, so a screen named alone (`return ScreenId::Couplet;`) makes no state, and a screen that is
# handed values makes none without them (`return to::Couplet{};`), while one that is handed
# nothing does (`return to::MainMenu{};`).
# Usage: check_state_types.sh COMPILER SOURCE_DIR. Prints each screen that is not held; fails if
# there is one.
compiler=$1
source=$2
scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT
status=0
compiles() {  # EXPRESSION...: whether `return EXPRESSION;` makes a state, for each (words in out)
  printf '#include "shell/app.h"\nnamespace to = shell::to;\n' >"$scratch/made.cpp"
  n=0
  for made in "$@"; do
    n=$((n + 1))
    printf 'shell::State made%d() { return %s; }\n' "$n" "$made" >>"$scratch/made.cpp"
  done
  "$compiler" -std=c++20 -fsyntax-only -I"$source" "$scratch/made.cpp" >"$scratch/out" 2>&1
}
# Each screen with what it is handed makes its state (all in one file: none may fail).
if ! compiles "to::MainMenu{}" "to::GroupsMenu{}" "to::FirstAidMenu{}" "to::KeyStart{}" \
  "to::IndexMenu{}" "to::ReturnToSystem{}" "to::Couplet{5}" "to::OutcomeScreen{5, 2}" \
  "to::LetterScreen{'m'}" "to::TopicChosen{12}" 'to::ViewerStart{"orders\\o5"}' \
  'to::ViewerOpenStep{"azarthro\\marthros"}'; then
  echo "a screen with what it is handed makes no state:"
  cat "$scratch/out"
  status=1
fi
# Without its values, or by its name alone, a screen makes none (one file each: each must fail).
for made in "to::Couplet{}" "to::OutcomeScreen{}" "to::OutcomeScreen{5}" "to::LetterScreen{}" \
  "to::TopicChosen{}" "to::ViewerStart{}" "to::ViewerOpenStep{}" "shell::ScreenId::MainMenu" \
  "shell::ScreenId::Couplet"; do
  if compiles "$made"; then
    echo "$made makes a state"
    status=1
  fi
done
exit $status
