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
compiles() {  # EXPRESSION: whether `return EXPRESSION;` makes a state (the compiler's words in out)
  printf '#include "shell/app.h"\nnamespace to = shell::to;\nshell::State made() { return %s; }\n' \
    "$1" >"$scratch/made.cpp"
  "$compiler" -std=c++20 -fsyntax-only -I"$source" "$scratch/made.cpp" >"$scratch/out" 2>&1
}
for screen in MainMenu GroupsMenu FirstAidMenu KeyStart IndexMenu ReturnToSystem; do
  if ! compiles "to::$screen{}"; then
    echo "to::$screen{} makes no state, yet its screen is handed nothing:"
    cat "$scratch/out"
    status=1
  fi
done
for screen in Couplet OutcomeScreen LetterScreen TopicChosen ViewerStart ViewerOpenStep; do
  if compiles "to::$screen{}"; then
    echo "to::$screen{} makes a state without the values its screen is handed"
    status=1
  fi
done
for screen in MainMenu Couplet ViewerStart; do
  if compiles "shell::ScreenId::$screen"; then
    echo "ScreenId::$screen alone makes a state"
    status=1
  fi
done
# The state of a screen with its values is made: the failures above are the values' own.
for made in "to::Couplet{5}" "to::OutcomeScreen{5, 2}" "to::LetterScreen{'m'}" \
  "to::TopicChosen{12}" 'to::ViewerStart{"orders\\o5"}' 'to::ViewerOpenStep{"azarthro\\marthros"}'; do
  if ! compiles "$made"; then
    echo "$made makes no state:"
    cat "$scratch/out"
    status=1
  fi
done
exit $status
