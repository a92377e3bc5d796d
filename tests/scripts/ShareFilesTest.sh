#!/usr/bin/env bash
# What `cmake --install` puts in share/: each manual page renders without a warning and
# ovalmere(5) lists every key, the menu entry validates, and each shell completes the
# verbs, the item names for `today remove` and the skin names for `ovalmere skin make`.
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalmere-share-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "share test: $*" >&2; exit 1; }

DESTDIR=$scratch/staged cmake --install "$build" --prefix /usr >/dev/null
share=$scratch/staged/usr/share
for page in man1/today.1 man1/ovalmere.1 man5/ovalmere.5; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
keys=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man5/ovalmere.5" 2>/dev/null)
for key in CmdLeft TimeZone DateFormat Tap1 OffsetX3 OffsetYAmPm; do
  grep -q "^       $key" <<<"$keys" || fail "ovalmere(5) does not list $key"
done
desktop-file-validate "$share/applications/ovalmere-today.desktop" || fail "the menu entry does not validate"

# A device with two items and a skin of the user's.
device=$scratch/device
mkdir -p "$device/Program Files/Ovalmere/Skins/Blue" "$device/Program Files/Ovalmere/Skins/Default"
printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Ovalmere]\r\n"DLL"="x"\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Weather Two]\r\n' >"$device/registry.reg"

expect() { # what shell, the line, the completions expected (sorted, one a line)
  local got
  got=$(sort <<<"$3" | sed '/^$/d')
  [ "$got" = "$(sort <<<"$4")" ] || fail "$1 completes \"$2\" with [$got], not [$4]"
}
bash_complete() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; line=$2
    read -ra COMP_WORDS <<<"$line"; [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$line; COMP_POINT=${#line}
    "_$3"; printf "%s\n" "${COMPREPLY[@]}"' _ "$share/bash-completion/completions/$1" "$2" "$1"
}
fish_complete() {
  fish -c "source $share/fish/vendor_completions.d/$1.fish; complete -C'$2'" | cut -f1
}
# zsh completes only inside its line editor: a pseudo terminal (zpty) types the line and
# Tab, and compadd, wrapped, prints what it is given.
zsh_complete() {
  rm -f "$scratch/hits"
  zsh -f -c '
    zmodload zsh/zpty
    zpty z zsh -f -i
    zpty -w z "fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -d $3/zcompdump; PROMPT=; unsetopt zle_bracketed_paste"
    zpty -w z "compadd() { local -a hits; builtin compadd -O hits \"\$@\"; print -rl -- \$hits >>$3/hits; builtin compadd \"\$@\"; }"
    zpty -w z "print RE\"\"ADY"
    zpty -r z out "*READY*"
    zpty -w -n z "$2"$'\''\t'\''
    # The line is read after the completion ran: its answer is the sign the hits are written.
    zpty -w z $'\''\025'\''"print DO\"\"NE"
    zpty -r z out "*DONE*"' _ "$share/zsh/vendor-completions" "$2" "$scratch" >/dev/null
  sort -u "$scratch/hits"
}

for shell in bash fish zsh; do
  expect $shell "today " "$(${shell}_complete today 'today ')" $'desktop\ninstall\nremove\nrun\nsnapshot'
done
for shell in bash fish zsh; do
  expect $shell "ovalmere " "$(${shell}_complete ovalmere 'ovalmere ')" $'check\nedit\nshow\nskin'
  expect $shell "ovalmere edit --s" "$(${shell}_complete ovalmere "ovalmere edit --root $device --s")" --skin
  expect $shell "today desktop --at " "$(${shell}_complete today "today desktop --at ")" $'bottom-left\nbottom-right\ntop-left\ntop-right'
  expect $shell "today remove" "$(${shell}_complete today "today remove --root $device ")" $'Ovalmere\nWeather Two'
  expect $shell "ovalmere skin make" "$(${shell}_complete ovalmere "ovalmere skin make --root $device ")" $'Blue\nDefault'
done
echo "share test: the manual pages, the menu entry and the completions of bash, fish and zsh pass"
