#!/bin/sh
# INSTALL2.CMD - makes the folder "VYR 3.15" on the user's desktop: links
# to the two manuals, a launcher that opens the installation directory and
# one that starts the configuration editor VYRCFG in a terminal.
# The installer runs it from the installation directory; it takes no
# arguments. It writes only inside $HOME (the desktop folder) and the
# installation directory (the execute bits of the programs), and it may be
# run again: it replaces only the files it made itself.

product='VYR 3.15'
programs='VYRINST VYRPACK VYRUTIL VYRCFG'

unset CDPATH
nl='
'

say() { printf '%s\n' "$*"; }
# Errors go to standard error, so that they show also from inside $(...).
fail() {
  printf 'INSTALL2: %s\n' "$*" 'No desktop folder was made.' >&2
  exit 1
}

# The physical path of an existing directory, or nothing.
physical_dir() {
  (cd -P -- "$1" 2>/dev/null && pwd -P)
}

# Escapes a value of type string of a desktop entry.
desktop_string() {
  printf '%s' "$1" | sed 's/\\/\\\\/g'
}

# A quoted argument of an Exec key: inside double quotes the characters
# " ` $ and \ take a backslash, % is doubled, and then the whole value is
# escaped once more as a string.
desktop_exec_arg() {
  quoted=$(printf '%s' "$1" | sed 's/[\\"`$]/\\&/g; s/%/%%/g')
  desktop_string "\"$quoted\""
}

# Desktop directory: xdg-user-dir, else XDG_DESKTOP_DIR of user-dirs.dirs,
# else ~/Desktop.
desktop_from_user_dirs() {
  config_home=${XDG_CONFIG_HOME:-}
  case $config_home in
    /*) ;;
    *) config_home=$HOME/.config ;;
  esac
  dirs_file=$config_home/user-dirs.dirs
  [ -f "$dirs_file" ] || return 0
  # The last assignment wins, as when the file is read by the shell.
  value=$(sed -n 's/^[[:space:]]*XDG_DESKTOP_DIR=//p' "$dirs_file" | tail -n 1)
  case $value in
    \"*\")
      value=${value#\"}
      value=${value%\"}
      ;;
    *) return 0 ;;
  esac
  # Only "$HOME/..." and absolute paths are valid; \x stands for x.
  # shellcheck disable=SC2016 # $HOME is the literal text of the file.
  case $value in
    '$HOME') printf '%s' "$HOME" ;;
    '$HOME/'*)
      value=${value#\$HOME/}
      printf '%s/%s' "$HOME" "$(printf '%s' "$value" | sed 's/\\\(.\)/\1/g')"
      ;;
    /*) printf '%s' "$value" | sed 's/\\\(.\)/\1/g' ;;
  esac
}

find_desktop() {
  found=''
  if command -v xdg-user-dir >/dev/null 2>&1; then
    found=$(xdg-user-dir DESKTOP 2>/dev/null) || found=''
  fi
  case $found in
    /*) ;;
    *) found=$(desktop_from_user_dirs) ;;
  esac
  case $found in
    /*) ;;
    *) found=$HOME/Desktop ;;
  esac
  printf '%s' "$found"
}

# Resolves a directory that may not exist yet: the nearest existing parent
# is resolved physically and must lie inside $HOME; the missing rest may
# not climb out again.
resolve_inside_home() {
  path=$1
  rest=''
  while [ "${#path}" -gt 1 ] && [ "${path%/}" != "$path" ]; do
    path=${path%/}
  done
  while [ ! -d "$path" ]; do
    if [ -e "$path" ] || [ -L "$path" ]; then
      fail "$path is not a directory."
    fi
    base=${path##*/}
    case $base in
      '' | . | ..) fail "Cannot use the desktop directory $1." ;;
    esac
    rest=$base${rest:+/$rest}
    path=${path%/*}
    [ -n "$path" ] || path=/
  done
  real=$(physical_dir "$path") || fail "Cannot enter $path."
  [ -n "$real" ] || fail "Cannot enter $path."
  case $real in
    "$home_real" | "$home_prefix"*) ;;
    *) fail "The desktop directory $1 lies outside your home directory." ;;
  esac
  if [ -n "$rest" ]; then
    real=${real%/}/$rest
  fi
  printf '%s' "$real"
}

# Replaces one of our own files: an old file or link of that name goes,
# a directory of that name stops the script.
remove_own() {
  if [ -d "$1" ] && [ ! -L "$1" ]; then
    fail "$1 is a directory; it is left alone."
  fi
  rm -f -- "$1" || fail "Cannot replace $1."
}

# A launcher that opens the installation directory in the file manager.
write_folder_launcher() { # file, name, comment, icon
  remove_own "$1"
  {
    say '[Desktop Entry]'
    say 'Type=Application'
    say 'Version=1.0'
    say "Name=$2"
    say "Comment=$3"
    say "Exec=xdg-open $(desktop_exec_arg "$inst")"
    say "Icon=$(desktop_string "$inst/$4")"
    say 'Terminal=false'
  } >"$1" || fail "Cannot write $1."
  chmod 755 "$1" || fail "Cannot make $1 executable."
}

# A launcher that starts a program of the installation directory in a
# terminal, with the installation directory as its current directory.
write_program_launcher() { # file, name, comment, program, icon
  remove_own "$1"
  {
    say '[Desktop Entry]'
    say 'Type=Application'
    say 'Version=1.0'
    say "Name=$2"
    say "Comment=$3"
    say "Exec=$(desktop_exec_arg "$inst/$4")"
    say "Path=$(desktop_string "$inst")"
    say "Icon=$(desktop_string "$inst/$5")"
    say 'Terminal=true'
  } >"$1" || fail "Cannot write $1."
  chmod 755 "$1" || fail "Cannot make $1 executable."
}

# A link to a document of the installation directory, when it is there.
link_document() { # link, file
  remove_own "$1"
  if [ -f "$2" ]; then
    ln -s -- "$inst/$2" "$1" || fail "Cannot link $1."
    say "Document: $1"
  fi
}

# --- where things go: checked before anything is changed ----------------

[ -n "${HOME:-}" ] || fail 'HOME is not set.'
case $HOME in
  /*) ;;
  *) fail "HOME ($HOME) is not an absolute path." ;;
esac
home_real=$(physical_dir "$HOME") || fail "Your home directory $HOME does not exist."
[ -n "$home_real" ] || fail "Your home directory $HOME does not exist."
home_prefix=${home_real%/}/

inst=$(pwd -P) || fail 'Cannot tell the current directory.'
case $inst in
  *"$nl"*) fail 'The installation directory has a line break in its name.' ;;
esac
[ -f "$inst/INSTALL2.CMD" ] || fail 'Run INSTALL2.CMD from the VYR installation directory.'

# --- the desktop folder -------------------------------------------------

desktop=$(find_desktop)
case $desktop in
  *"$nl"*) fail 'The desktop directory has a line break in its name.' ;;
esac
desktop=$(resolve_inside_home "$desktop") || exit 1
folder=$desktop/$product
if [ -L "$folder" ]; then
  fail "$folder is a link; it is left alone."
fi
mkdir -p -- "$folder" || fail "Cannot create $folder."
folder_real=$(physical_dir "$folder") || fail "Cannot enter $folder."
case $folder_real in
  "$home_prefix"*) ;;
  *) fail "$folder lies outside your home directory." ;;
esac
say "Folder: $folder"

# --- the programs and the desktop objects -------------------------------

for program in $programs; do
  if [ -f "$program" ] && [ ! -L "$program" ]; then
    chmod a+x "$program" || fail "Cannot make $program executable."
    say "Made $program executable."
  fi
done

launcher="$folder/$product Directory.desktop"
write_folder_launcher "$launcher" "$product Directory" \
  'Opens the directory into which VYR was installed' VYR.ICO
say "Launcher: $launcher"

editor_launcher="$folder/$product Configuration.desktop"
if [ -f VYRCFG ] && [ ! -L VYRCFG ]; then
  write_program_launcher "$editor_launcher" "$product Configuration" \
    'Edits the VYR configuration with VYRCFG' VYRCFG VYRCFG.ICO
  say "Launcher: $editor_launcher"
else
  remove_own "$editor_launcher"
fi

link_document "$folder/$product Manual.txt" VYR.DOC
link_document "$folder/$product Packer Manual.txt" VYRPACK.DOC

say "The desktop folder for $product is ready."
exit 0
