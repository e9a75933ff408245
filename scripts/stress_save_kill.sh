#!/usr/bin/env bash
# Kills a program that saves cards in a loop (tests/cards/card_save_loop) with SIGKILL at random
# moments, and after every kill checks with Python's zipfile that every card file is a whole,
# readable archive. The next run of the loop opens every card again through the program's own
# reader, so a card it cannot open ends the run as well.
#
#   scripts/stress_save_kill.sh SAVE_LOOP [KILLS] [SECONDS]
#
# Stops after KILLS kills (default 100) or SECONDS seconds (default 60), whichever comes first.
# Exit code 0 when every card stayed whole and no more than the last kill's new file is left.
set -euo pipefail

loop=${1:?usage: stress_save_kill.sh SAVE_LOOP [KILLS] [SECONDS]}
kills=${2:-100}
seconds=${3:-60}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

check_cards() {
    python3 - "$folder/FILES" <<'EOF'
import pathlib, sys, zipfile
bad = []
for card in sorted(pathlib.Path(sys.argv[1]).glob('*.krt')):
    try:
        with zipfile.ZipFile(card) as archive:
            damaged = archive.testzip()
            if damaged is not None:
                bad.append(f'{card.name}: entry {damaged} is damaged')
    except Exception as error:
        bad.append(f'{card.name}: {error}')
for line in bad:
    print(line)
sys.exit(1 if bad else 0)
EOF
}

start=$SECONDS
done_kills=0
saves=0
broken=0
while ((done_kills < kills && SECONDS - start < seconds)); do
    "$loop" "$folder" >"$folder.out" 2>"$folder.err" &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || true
        echo "the save loop ended by itself:" >&2
        cat "$folder.err" >&2
        broken=$((broken + 1))
        break
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    done_kills=$((done_kills + 1))
    saves=$((saves + $(grep -c '^saved' "$folder.out" || true)))
    if ! report=$(check_cards); then
        echo "after kill $done_kills:" >&2
        echo "$report" >&2
        broken=$((broken + 1))
        break
    fi
done
rm -f "$folder.out" "$folder.err"

cards=$(find "$folder/FILES" -maxdepth 1 -name '*.krt' | wc -l)
# Each run removes what the saves killed before it left, as the program does at start: only the
# last kill's unfinished new file may be left.
leftovers=$(find "$folder/FILES" -maxdepth 1 -name '.kartoteka-*' | wc -l)
echo "kills: $done_kills, saves finished: $saves, cards: $cards, damaged: $broken," \
    "unfinished new files left beside the cards: $leftovers, seconds: $((SECONDS - start))"
((broken == 0 && leftovers <= 1))
