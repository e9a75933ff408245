#!/usr/bin/env bash
# A private CUPS daemon with PDF printers for the printing tests. It never touches the machine's
# own print system: the daemon has its own configuration, spool and log folders below FOLDER and
# listens only on a socket there; it runs in a mount namespace of its own where FOLDER/etc is
# seen as /etc/cups, because the PDF backend reads its configuration from that fixed place.
#
#   test_printers.sh start FOLDER [PRINTER...]   start the daemon, add one PDF printer per name
#                                                 (the first is the default); prints the socket
#   test_printers.sh remove FOLDER PRINTER        delete a printer while the daemon runs
#   test_printers.sh reject FOLDER PRINTER        make a printer refuse new jobs
#   test_printers.sh pause FOLDER PRINTER         stop a printer: it keeps new jobs queued
#   test_printers.sh stop FOLDER                  stop the daemon
#
# A client reaches the daemon with CUPS_SERVER=FOLDER/cups.sock. The PDF of each job lands in
# FOLDER/pdf/PRINTER/. The daemon stops by itself when the process that started it ends, so a
# test that crashes leaves nothing running.
set -euo pipefail

command=${1:?command}
folder=${2:?folder}
shift 2

socket=$folder/cups.sock

wait_for() { # tries, then the test to repeat
    local tries=$1
    shift
    while ((tries-- > 0)); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}

socket_answers() { [[ $(CUPS_SERVER=$socket lpstat -r 2>/dev/null) == *"is running"* ]]; }

case $command in
start)
    for tool in cupsd lpadmin lpstat cupsreject cupsdisable unshare; do
        command -v "$tool" >/dev/null || {
            echo "test_printers: $tool is missing (scripts/setup.sh installs it)" >&2
            exit 1
        }
    done
    [[ -x /usr/lib/cups/backend/cups-pdf ]] || {
        echo "test_printers: the cups-pdf backend is missing (scripts/setup.sh installs it)" >&2
        exit 1
    }
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    socket=$folder/cups.sock
    ((${#socket} < 100)) || {
        echo "test_printers: the socket path is too long: $socket" >&2
        exit 1
    }
    mkdir -p "$folder"/{etc/ppd,spool,tmp,run,cache,log,pdf,pdf-spool}
    # The daemon's filters run as user lp: they must reach the spool through these folders.
    chmod 755 "$folder" "$folder"/{etc,run,cache,log}
    chmod 1777 "$folder/tmp" "$folder/pdf-spool"
    cat >"$folder/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobHistory No
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cat >"$folder/etc/cups-files.conf" <<EOF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/tmp
StateDir $folder/run
CacheDir $folder/cache
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/run/printcap
FileDevice No
EOF
    # One configuration per printer (the backend picks cups-pdf-NAME.conf for the address
    # cups-pdf:/NAME), each writing into its own output folder.
    for printer in "$@"; do
        mkdir -p "$folder/pdf/$printer"
        cat >"$folder/etc/cups-pdf-$printer.conf" <<EOF
Out $folder/pdf/$printer
AnonDirName $folder/pdf/$printer
Spool $folder/pdf-spool
Log $folder/log
Grp root
TitlePref 1
Label 1
EOF
    done

    # The daemon in the foreground of a private mount namespace, ended when our caller ends. It
    # keeps none of the caller's open files: a caller that reads our output until its end would
    # otherwise wait for the daemon.
    caller=$PPID
    close_inherited='for fd in /proc/$BASHPID/fd/*; do
        n=${fd##*/}; if ((n > 2)); then eval "exec $n>&-"; fi; done 2>/dev/null'
    unshare --mount --propagation private -- bash -c "$close_inherited"'
        mount --bind "$1/etc" /etc/cups || exit 1
        exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"
    ' bash "$folder" </dev/null >"$folder/log/daemon_output" 2>&1 &
    daemon=$!
    echo "$daemon" >"$folder/daemon.pid"
    (
        eval "$close_inherited"
        while kill -0 "$caller" 2>/dev/null && kill -0 "$daemon" 2>/dev/null; do sleep 1; done
        kill "$daemon" 2>/dev/null || true
    ) >/dev/null 2>&1 </dev/null &
    echo $! >"$folder/watch.pid"

    if ! wait_for 200 socket_answers; then
        echo "test_printers: the daemon did not start:" >&2
        cat "$folder/log/daemon_output" "$folder/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    for printer in "$@"; do
        # lpadmin warns that printer drivers are deprecated; the log keeps that.
        # The backend takes PostScript; poppler's cairo renderer makes it from the job's PDF
        # with the text kept as text, so that the tests can read it back from the result.
        CUPS_SERVER=$socket lpadmin -p "$printer" -E -v "cups-pdf:/$printer" \
            -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo \
            2>>"$folder/log/lpadmin_output"
    done
    if (($#)); then CUPS_SERVER=$socket lpadmin -d "$1" 2>>"$folder/log/lpadmin_output"; fi
    echo "$socket"
    ;;
remove)
    CUPS_SERVER=$socket lpadmin -x "${1:?printer}"
    ;;
reject)
    CUPS_SERVER=$socket cupsreject "${1:?printer}"
    ;;
pause)
    CUPS_SERVER=$socket cupsdisable "${1:?printer}"
    ;;
stop)
    # Waits until the daemon has ended: it writes its state as it stops, and the caller removes
    # the folder next.
    running() { # pid: alive and not a zombie
        local state
        state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
        [[ -n $state && $state != Z ]]
    }
    for file in watch.pid daemon.pid; do
        if [[ -f $folder/$file ]]; then
            pid=$(cat "$folder/$file")
            kill "$pid" 2>/dev/null || true
            wait_for 200 eval '! running "$pid"' || kill -KILL "$pid" 2>/dev/null || true
            rm -f "$folder/$file"
        fi
    done
    ;;
*)
    echo "test_printers: unknown command $command" >&2
    exit 2
    ;;
esac
