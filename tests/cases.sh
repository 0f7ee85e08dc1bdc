#!/usr/bin/env bash
# The cases of biglietti: each row is one run of the program, with the
# standard input it is given and the standard output, standard error and
# exit status it must give back, byte for byte.
#
# usage: cases.sh [--eol lf|crlf] [--locale NAME] [--launcher WORD]... PROGRAM
#
# The --launcher words go before PROGRAM on its command line (valgrind,
# wine64, qemu-aarch64).  With --eol crlf every line break the program
# writes must be CR LF, as a Windows console's text mode writes it.  The
# program runs in the C locale; with --locale, in NAME, set in every
# variable that a C or C++ library reads it from, and every byte must be
# the same: a locale such as it_IT.UTF-8, which groups the digits and
# has a decimal comma, would show a program that writes its numbers as
# the user's locale does.
# The cases that a launcher cannot set up, and those that need a tool
# this machine lacks (prlimit, python3), are left out here, below, each
# named with the reason.

set -u
export LC_ALL=C

eol=lf
locale=C
launcher=()
skip=() # patterns, as in [[ ]], of the names of the cases left out
why=()  # why each is left out, as the output tells it
while [ $# -gt 1 ]; do
    case $1 in
    --eol) eol=$2 ;;
    --locale) locale=$2 ;;
    --launcher) launcher+=("$2") ;;
    *) break ;;
    esac
    shift 2
done
if [ $# -ne 1 ] || [[ $eol != @(lf|crlf) ]]; then
    echo "usage: $0 [--eol lf|crlf] [--locale NAME] [--launcher WORD]... PROGRAM" >&2
    exit 2
fi
program=$1
# A program that is not there, or cannot run, fails every row alike: it
# is told at once, in one line.
if [ ! -f "$program" ]; then
    echo "$0: $program: no such program" >&2
    exit 2
elif [ ${#launcher[@]} -eq 0 ] && [ ! -x "$program" ]; then
    echo "$0: $program: cannot run: it is not executable" >&2
    exit 2
elif [ ${#launcher[@]} -gt 0 ] && ! command -v "${launcher[0]}" >/dev/null; then
    echo "$0: ${launcher[0]}: no such launcher, to run $program" >&2
    exit 2
elif [ -n "$(LC_ALL=$locale locale 2>&1 >/dev/null)" ]; then
    echo "$0: $locale: no such locale on this machine (locale -a lists them)" >&2
    exit 2
fi

# What the launchers cannot set up, for CTest and for a run by hand alike.
under_wine=false
for word in "${launcher[@]}"; do
    case ${word##*/} in
    # Wine gives the descriptors a run finds closed to files of its own,
    # so the program would write into those instead; and Wine's pipes
    # wait for data whatever the descriptor's flags say.
    wine*)
        under_wine=true
        skip+=('nowhere to write at all' '*not waited on*')
        why+=("Wine gives closed descriptors files of its own" "Wine's pipes wait whatever the flags say")
        ;;
    # valgrind writes files of its own, which the small file's limit stops.
    valgrind)
        skip+=('the rest after a lost answer' 'the last line cut short')
        why+=("valgrind's own files meet the limit" "valgrind's own files meet the limit")
        ;;
    esac
done
# The rows that need a tool this machine lacks, found by running it: a
# file that is there but cannot run is no tool.
if ! prlimit --version >/dev/null 2>&1; then
    skip+=('the rest after a lost answer' 'the last line cut short')
    why+=("no prlimit found (util-linux)" "no prlimit found (util-linux)")
fi
set_nonblocking=$(dirname "$0")/nonblocking.py
if ! python3 "$set_nonblocking" </dev/null >/dev/null 2>&1; then
    skip+=('*not waited on*')
    why+=("no python3 found, to set a pipe not to wait")
fi

# The program's locale, for the program alone, before any launcher.
locale_variables=()
for variable in LC_ALL LANG LC_CTYPE LC_NUMERIC LC_MESSAGES; do
    locale_variables+=("$variable=$locale")
done
launcher=(env "${locale_variables[@]}" "${launcher[@]}")

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
skipped=0

# The program's texts, in printf %b notation.
prompt='Numero di biglietti e di ragazzi: '
answer() { printf '%s' "${prompt}Ad ogni ragazzo spettano $1 biglietti \\ne ne avanzano $2\\n"; }
no_tickets='Errore: manca il numero di biglietti.\n'
no_children='Errore: manca il numero di ragazzi.\n'
bad_tickets='Errore: il numero di biglietti deve essere un numero intero.\n'
bad_children='Errore: il numero di ragazzi deve essere un numero intero.\n'
big_tickets='Errore: il numero di biglietti deve essere compreso tra -2147483648 e 2147483647.\n'
big_children='Errore: il numero di ragazzi deve essere compreso tra -2147483648 e 2147483647.\n'
zero_children='Errore: il numero di ragazzi deve essere diverso da zero.\n'
write_failed='Errore: scrittura non riuscita.\n'
read_failed='Errore: lettura non riuscita.\n'

# A Ctrl+Z byte ends a Windows program's input, where its line breaks are
# CR LF; elsewhere it is a character like any other, and no number.
# Right after the digits of the tickets, the byte goes on with that
# number, which is then the one that is not whole.
if [ "$eol" = crlf ]; then
    ctrl_z_tickets=$no_tickets ctrl_z_children=$no_children ctrl_z_glued=$no_children
else
    ctrl_z_tickets=$bad_tickets ctrl_z_children=$bad_children ctrl_z_glued=$bad_tickets
fi

printf -v nines '%10000s' ''
nines=${nines// /9}
printf -v zeros '%10000s' ''
zeros=${zeros// /0}

# expect FILE TEXT: writes TEXT, in printf %b notation, with the line
# breaks the program writes.
expect() {
    local text=$2
    [ "$eol" = crlf ] && text=${text//\\n/\\r\\n}
    printf '%b' "$text" >"$1"
}

# verdict NAME STATUS EXPECTED-STATUS: compares the status and the
# captured streams with what was expected, and tells.
verdict() {
    local problems=() stream
    [ "$2" = "$3" ] || problems+=("exit status $2, expected $3")
    for stream in out err; do
        cmp -s "$work/$stream" "$work/$stream.expected" || problems+=("std$stream")
    done
    if [ ${#problems[@]} -eq 0 ]; then
        passed=$((passed + 1))
        return
    fi
    failed=$((failed + 1))
    echo "FAIL: $1: ${problems[*]}"
    for stream in out err; do
        if ! cmp -s "$work/$stream" "$work/$stream.expected"; then
            echo "  std$stream expected:"
            od -An -c "$work/$stream.expected"
            echo "  std$stream got:"
            od -An -c "$work/$stream"
        fi
    done
}

# The bytes of the whole dialogue for 10 and 3, the size of a file that
# holds the prompt and only the first few bytes after it, and that of one
# that holds the answer's first line whole and the first few bytes of
# its last.
dialogue=$(answer 3 1)
small_file=$((${#prompt} + 5))
first_line=${dialogue#"$prompt"}
first_line=${first_line%%'\n'*}
eol_bytes=1
[ "$eol" = crlf ] && eol_bytes=2
last_line_cut=$((${#prompt} + ${#first_line} + eol_bytes + 3))

# launch HOW ARG...: runs the program with ARGs, its streams set up as
# HOW says (see row); the caller gives the files.  What is set up here
# goes for the program alone, not for whoever reads its input next.
launch() {
    case $1 in
    no-stdin) exec <&- ;;
    directory) exec </ ;;
    full) exec >/dev/full ;;
    no-stdout) exec >&- ;;
    no-output) exec >&- 2>&- ;;
    # An output file that can grow only a few bytes past the prompt, with
    # the signal that would kill the program at that point ignored.
    small-file | last-line-cut)
        trap '' XFSZ
        local limit=$small_file
        [ "$1" = small-file ] || limit=$last_line_cut
        prlimit --pid $BASHPID --fsize="$limit" || exit 2
        ;;
    esac
    shift
    exec "${launcher[@]}" "$program" "$@"
}

# Wine's own messages, which it writes on the program's standard error:
# its errors alone, kept apart from the program's (see attempt).  Before
# its first thread is up, a message has no thread number in front.  The
# fontconfig inside Wine says so, now and then, when the small file's
# limit stops it writing its cache, with or without a path in front.  A
# line that holds one anywhere is Wine's: the program's own never do.
$under_wine && export WINEDEBUG=-all,err+all
wine_message='(([0-9a-f]{4,}:)?(err|fixme|warn|trace):|wine: |write cache: )'
# apart: under Wine, moves Wine's messages from err into wine.
apart() {
    $under_wine || return 0
    grep -aE "$wine_message" "$work/err" >"$work/wine"
    grep -avE "$wine_message" "$work/err" >"$work/err.program"
    mv "$work/err.program" "$work/err"
}

# not_started NAME: whether, under Wine, the run just made is one that
# Wine could not start, as Wine's own messages, set apart, say: where the
# address space is laid out at random, Wine now and then finds its heap
# over the fixed address of its shared user data ("err:virtual:
# virtual_alloc_first_teb wine: failed to map the shared user data:
# c0000018"; see tests/CMakeLists.txt, whose runs lay it out without
# randomization).  Tells so, with what Wine said.  Such a run is tried
# once more; any other run counts as it is, a silent one too.
not_started() {
    if ! $under_wine || ! grep -q 'failed to map the shared user data' "$work/wine"; then
        return 1
    fi
    echo "retry: $1: Wine could not start the program (status $status); Wine said:"
    sed 's/^/  /' "$work/wine"
}

# attempt NAME HOW THEN-REST [ARG...]: runs the program as launch HOW ARG...
# does, its standard input from in, its standard output into out, its
# standard error into err, and sets status, once more if Wine did not
# start it.  With THEN-REST true, cat then reads on from where the
# program left the input, into rest.
attempt() {
    local name=$1 how=$2 then_rest=$3 try
    shift 3
    for try in first second; do
        # The small file's limit holds for every file that the program
        # writes: there, its standard error goes through a pipe, which
        # the limit does not reach, so that what Wine writes first
        # cannot take the room of the program's own message.
        if [ "$how" = small-file ] || [ "$how" = last-line-cut ]; then
            exec 3> >(exec cat >"$work/err")
        else
            exec 3>"$work/err"
        fi
        if $then_rest; then
            { (launch "$how" "$@") >"$work/out"; status=$?; cat >"$work/rest"; } <"$work/in" 2>&3
        else
            (launch "$how" "$@") <"$work/in" >"$work/out" 2>&3
            status=$?
        fi
        exec 3>&-
        if [ "$how" = small-file ] || [ "$how" = last-line-cut ]; then wait $!; fi
        apart
        if [ $try = second ] || ! not_started "$name"; then return 0; fi
    done
}

# skips NAME: tells whether the case NAME is to be skipped, and counts it.
skips() {
    local i
    for i in "${!skip[@]}"; do
        # shellcheck disable=SC2053 # each is a pattern
        if [[ $1 == ${skip[$i]} ]]; then
            echo "skipped: $1: ${why[$i]}"
            skipped=$((skipped + 1))
            return 0
        fi
    done
    return 1
}

# row NAME INPUT STDOUT STDERR STATUS [HOW]
#
# INPUT, STDOUT and STDERR are in printf %b notation.  HOW changes the
# run: "args" gives the program arguments, which it must ignore;
# "no-stdin" closes standard input; "directory" gives it a directory to
# read; "full" puts standard output on /dev/full; "no-stdout" closes
# standard output; "no-output" closes standard output and standard error;
# "small-file" lets the output file grow only a few bytes past the
# prompt, "last-line-cut" only a few past the answer's first line.
row() {
    local how=${6:-} args=()
    skips "$1" && return
    printf '%b' "$2" >"$work/in"
    expect "$work/out.expected" "$3"
    expect "$work/err.expected" "$4"
    [ "$how" = args ] && args=(--help 99 1)
    attempt "$1" "$how" false "${args[@]}"
    verdict "$1" "$status" "$5"
}

#   name                          input                  stdout                      stderr          status

# The division, truncated toward zero, the remainder with the sign of the
# number of tickets.
row 'ten among three'             '10 3\n'               "$(answer 3 1)"             ''              0
row 'twelve among four'           '12 4\n'               "$(answer 3 0)"             ''              0
row 'fewer tickets than children' '2 5\n'                "$(answer 0 2)"             ''              0
row 'no tickets'                  '0 4\n'                "$(answer 0 0)"             ''              0
row 'negative tickets'            '-7 2\n'               "$(answer -3 -1)"           ''              0
row 'negative children'           '7 -2\n'               "$(answer -3 1)"            ''              0
row 'both negative'               '-7 -2\n'              "$(answer 3 -1)"            ''              0
row 'no digit grouping'           '1000000 7\n'          "$(answer 142857 1)"        ''              0
row 'largest tickets'             '2147483647 1\n'       "$(answer 2147483647 0)"    ''              0
row 'largest over -1'             '2147483647 -1\n'      "$(answer -2147483647 0)"   ''              0
row 'smallest tickets'            '-2147483648 1\n'      "$(answer -2147483648 0)"   ''              0
row 'smallest over largest'       '-2147483648 2147483647\n' "$(answer -1 -1)"       ''              0
# The quotient does not fit in 32 bits: a 32-bit division would trap.
row 'smallest over -1'            '-2147483648 -1\n'     "$(answer 2147483648 0)"    ''              0

# How the numbers are written and laid out.
row 'signs'                       '+10 +3\n'             "$(answer 3 1)"             ''              0
row 'minus zero tickets'          '-0 5\n'               "$(answer 0 0)"             ''              0
row 'leading zeros'               '00010 03\n'           "$(answer 3 1)"             ''              0
row 'ten thousand leading zeros'  "${zeros}7 2\n"        "$(answer 3 1)"             ''              0
row 'two lines'                   '10\n3\n'              "$(answer 3 1)"             ''              0
row 'white space before each'     ' \t\n\n  10 \t\n\n\t 3\n' "$(answer 3 1)"         ''              0
row 'vertical tab and form feed'  '\v\f10\f\v3\n'        "$(answer 3 1)"             ''              0
row 'CR LF line ends'             '10\r\n3\r\n'          "$(answer 3 1)"             ''              0
row 'no final line break'         '10 3'                 "$(answer 3 1)"             ''              0
row 'letter after the second'     '10 3x\n'              "$(answer 3 1)"             ''              0
row 'more after the second'       '10 3 4\nabc\n'        "$(answer 3 1)"             ''              0
row 'NUL after the second'        '10 3\0\n'             "$(answer 3 1)"             ''              0
row 'arguments are ignored'       '10 3\n'               "$(answer 3 1)"             ''              0  args

# Input that does not give two whole numbers.
row 'empty input'                 ''                     "$prompt"                   "$no_tickets"   1
row 'only white space'            ' \t\n\n'              "$prompt"                   "$no_tickets"   1
# A Ctrl+Z ends the input on Windows only; see ctrl_z_tickets.
row 'Ctrl+Z alone'                '\x1a'                 "$prompt"                   "$ctrl_z_tickets" 1
row 'Ctrl+Z before the tickets'   '\x1a10 3\r\n'         "$prompt"                   "$ctrl_z_tickets" 1
row 'Ctrl+Z right after tickets'  '10\x1a3\r\n'          "$prompt"                   "$ctrl_z_glued" 1
row 'Ctrl+Z on a line of its own' '10\r\n\x1a\r\n3\r\n'  "$prompt"                   "$ctrl_z_children" 1
row 'Ctrl+Z after the children'   '10 3\x1a\r\n'         "$(answer 3 1)"             ''              0
row 'only the tickets'            '10'                   "$prompt"                   "$no_children"  1
row 'tickets, then white space'   '10 \n\t\n'            "$prompt"                   "$no_children"  1
row 'a word for tickets'          'abc 3\n'              "$prompt"                   "$bad_tickets"  1
row 'a lone plus'                 '+ 3\n'                "$prompt"                   "$bad_tickets"  1
# A sign at the very end is not a whole number; nor is it a missing one.
row 'a lone sign at the end'      '-'                    "$prompt"                   "$bad_tickets"  1
row 'sign and letter'             '-x 3\n'               "$prompt"                   "$bad_tickets"  1
row 'decimal point first'         '.5 3\n'               "$prompt"                   "$bad_tickets"  1
row 'two signs'                   '+-3 3\n'              "$prompt"                   "$bad_tickets"  1
row 'sign, then a blank'          '- 3 3\n'              "$prompt"                   "$bad_tickets"  1
# A UTF-8 byte-order mark is skipped at the very start of the input, and
# nowhere else; one cut short is no number.
row 'byte-order mark'             '\357\273\27710 3\n'     "$(answer 3 1)"             ''              0
row 'byte-order mark, line break' '\357\273\277\r\n10\r\n3\r\n' "$(answer 3 1)"        ''              0
row 'byte-order mark and no more' '\357\273\277'          "$prompt"                   "$no_tickets"   1
row 'byte-order mark after blank' ' \357\273\27710 3\n'    "$prompt"                   "$bad_tickets"  1
row 'two byte-order marks'        '\357\273\277\357\273\27710 3\n' "$prompt"            "$bad_tickets"  1
row 'byte-order mark for children' '10 \357\273\2773\n'   "$prompt"                   "$bad_children" 1
row 'byte-order mark after digits' '10\357\273\2773\n'    "$prompt"                   "$bad_tickets"  1
row 'byte-order mark cut short'   '\357\27310 3\n'        "$prompt"                   "$bad_tickets"  1
row 'first byte of a mark only'   '\357'                "$prompt"                   "$bad_tickets"  1
# UTF-16, as Windows PowerShell's > writes it, is not read.
row 'UTF-16 with its mark'        '\xff\xfe1\x000\x00 \x003\x00' "$prompt"           "$bad_tickets"  1
row 'NUL for tickets'             '\0 10 3\n'            "$prompt"                   "$bad_tickets"  1
row 'bytes above 127'             '\303\250 3\n'         "$prompt"                   "$bad_tickets"  1
row 'a word for children'         '10 abc\n'             "$prompt"                   "$bad_children" 1
row 'a lone sign for children'    '10 -'                 "$prompt"                   "$bad_children" 1
# The tickets end at their last digit, and where what follows goes on from
# it with no white space between, the tickets are the number that is not
# whole: the message named the children for what was typed as tickets.
row 'decimal tickets'             '10.5 3\n'             "$prompt"                   "$bad_tickets"  1
row 'exponent in the tickets'     '1e3 2\n'              "$prompt"                   "$bad_tickets"  1
row 'letters after the tickets'   '10abc 3\n'            "$prompt"                   "$bad_tickets"  1
row 'minus and a letter after'    '10-x 3\n'             "$prompt"                   "$bad_tickets"  1
row 'a sign at the end, glued'    '10+'                  "$prompt"                   "$bad_tickets"  1
# A sign and digits right after the tickets are the children.
row 'children glued by a minus'   '10-3\n'               "$(answer -3 1)"            ''              0
row 'glued children out of range' '10-99999999999\n'     "$prompt"                   "$big_children" 1
row 'decimal children'            '10 .5\n'              "$prompt"                   "$bad_children" 1
row 'tickets above the range'     '2147483648 3\n'       "$prompt"                   "$big_tickets"  1
row 'tickets below the range'     '-2147483649 3\n'      "$prompt"                   "$big_tickets"  1
row 'ten thousand digits'         "$nines 3\n"           "$prompt"                   "$big_tickets"  1
row 'children above the range'    '10 2147483648\n'      "$prompt"                   "$big_children" 1
row 'children below the range'    "10 -${nines}\n"       "$prompt"                   "$big_children" 1
# Dividing by zero would trap.
row 'no children'                 '10 0\n'               "$prompt"                   "$zero_children" 1
row 'minus zero children'         '0 -0\n'               "$prompt"                   "$zero_children" 1
# The tickets are checked first, and the first problem is the one told.
row 'both wrong'                  'abc 0\n'              "$prompt"                   "$bad_tickets"  1
row 'tickets too big, no children' '99999999999 0\n'     "$prompt"                   "$big_tickets"  1

# Input that cannot be read: told as such, and not as a missing number.
row 'standard input closed'       '10 3\n'               "$prompt"                   "$read_failed"  1  no-stdin
row 'standard input a directory'  ''                     "$prompt"                   "$read_failed"  1  directory

# Output that cannot be written.
row 'standard output full'        '10 3\n'               ''                          "$write_failed" 1  full
row 'standard output closed'      '10 3\n'               ''                          "$write_failed" 1  no-stdout
row 'nowhere to write at all'     '10 3\n'               ''                          ''              1  no-output
# A prompt that cannot be written ends the run before the input is read.
row 'bad input, output full'      'abc\n'                ''                          "$write_failed" 1  full
# The last line lost after the first was written whole: a failed write
# that no later flush would see, had the last line no flush of its own.
row 'the last line cut short'     '10 3\n'               "$prompt${first_line}\ne n"  "$write_failed" 1  last-line-cut

# The prompt comes out through a pipe while the program still waits for
# its input.
prompt_first() {
    local shown to from pid status try
    skips 'prompt before input' && return
    for try in first second; do
        shown=''
        rm -f "$work/to" "$work/from"
        mkfifo "$work/to" "$work/from"
        "${launcher[@]}" "$program" <"$work/to" >"$work/from" 2>"$work/err" &
        pid=$!
        exec {to}>"$work/to" {from}<"$work/from"
        IFS= read -r -t 30 -N ${#prompt} shown <&$from
        # A program that is gone by now must not take this script with it.
        (trap '' PIPE && printf '10 3\n' >&$to) 2>/dev/null
        exec {to}>&-
        { printf '%s' "$shown"; cat; } <&$from >"$work/out"
        exec {from}<&-
        wait $pid
        status=$?
        apart
        if [ $try = second ] || ! not_started 'prompt before input'; then break; fi
    done
    if [ "$shown" != "$prompt" ]; then
        echo "FAIL: prompt before input: no prompt while the program waited"
        failed=$((failed + 1))
        return
    fi
    expect "$work/out.expected" "$(answer 3 1)"
    expect "$work/err.expected" ''
    verdict 'prompt before input' $status 0
}
prompt_first

# Whatever follows the second number stays unread: even when the input
# never ends, the run does once the answer is out.
endless_input() {
    local status try
    skips 'endless input after the numbers' && return
    for try in first second; do
        { printf '10 3\n'; yes; } 2>/dev/null |
            timeout 60 "${launcher[@]}" "$program" >"$work/out" 2>"$work/err"
        status=${PIPESTATUS[1]}
        apart
        if [ $try = second ] || ! not_started 'endless input after the numbers'; then break; fi
    done
    expect "$work/out.expected" "$(answer 3 1)"
    expect "$work/err.expected" ''
    verdict 'endless input after the numbers' "$status" 0
}
endless_input

# nonblocking NAME INPUT: the program reads from a pipe that holds INPUT,
# whose writer stays open, set not to wait for more: the first read that
# finds the pipe empty fails, and must be told as a read error.
nonblocking() {
    skips "$1" && return
    local pipe
    rm -f "$work/pipe"
    mkfifo "$work/pipe"
    exec {pipe}<>"$work/pipe"
    printf '%b' "$2" >&$pipe
    python3 "$set_nonblocking" <&$pipe
    timeout 60 "${launcher[@]}" "$program" <&$pipe >"$work/out" 2>"$work/err"
    local status=$?
    exec {pipe}>&-
    expect "$work/out.expected" "$prompt"
    expect "$work/err.expected" "$read_failed"
    verdict "$1" $status 1
}
nonblocking 'an empty pipe, not waited on' ''
# The digits came before the error: it was told as a malformed number.
nonblocking 'a pipe not waited on, after 12' '12'
nonblocking 'a pipe not waited on, in a mark' '\357\273'

# rest NAME INPUT STDOUT STDERR STATUS REST [HOW]
#
# As row, but the input is a file that cat reads on from where the program
# left it: REST, in printf %b notation, is what cat must find there, and
# writes after what the program wrote.
rest() {
    skips "$1" && return
    printf '%b' "$2" >"$work/in"
    expect "$work/out.expected" "$3"
    printf '%b' "$6" >>"$work/out.expected"
    expect "$work/err.expected" "$4"
    attempt "$1" "${7:-}" true
    cat "$work/rest" >>"$work/out"
    verdict "$1" "$status" "$5"
}

printf -v blanks '%20000s' ''

# What follows the numbers in a file stays there for whoever reads next,
# also after an error, from where the reading stopped.
#    name                              input                   stdout           stderr          status rest
rest 'the rest after the answer'       '10 3 and the rest\nnext line\n' "$(answer 3 1)" ''     0  ' and the rest\nnext line\n'
rest 'the rest after a long input'     "${blanks}10 3 and the rest\n" "$(answer 3 1)" ''       0  ' and the rest\n'
# Read in the Windows C runtime's text mode, each CR read ahead moved the
# point handed back one byte too far.
rest 'the rest after CR LF lines'      '10\r\n3 rest\r\nnext\r\n' "$(answer 3 1)" ''        0  ' rest\r\nnext\r\n'
rest 'the rest after a word'           '10 abc 3\n'             "$prompt"        "$bad_children" 1  'abc 3\n'
rest 'the rest after decimal tickets'  '10.5 3\n'               "$prompt"        "$bad_tickets"  1  '.5 3\n'
rest 'the rest after too big a number' '2147483648 3\n'         "$prompt"        "$big_tickets"  1  ' 3\n'
rest 'the rest after no children'      '10 0 rest\n'            "$prompt"        "$zero_children" 1 ' rest\n'
rest 'the rest after a byte-order mark' '\357\273\27710 3 rest\n' "$(answer 3 1)" ''      0  ' rest\n'
# The bytes of a cut mark are taken, as a sign is: a seek back over them
# failed on libc++'s standard input.
rest 'the rest after a cut mark'       '\357\273 10 3\n'        "$prompt"        "$bad_tickets"  1  ' 10 3\n'
rest 'the rest after a Ctrl+Z'         '10\x1a3 rest\r\n'       "$prompt"        "$ctrl_z_glued" 1 '\x1a3 rest\r\n'
# The answer could not be written, and the run said it had been.
rest 'the rest after a lost answer'    '10 3 rest\n'            "${dialogue:0:small_file}" "$write_failed" 1 ' rest\n' small-file

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
