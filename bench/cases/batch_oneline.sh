#!/usr/bin/env bash
# The start of a batch run: the whole program converting one line, where nearly all of its time and
# memory is the process's own start and end, against the shell tools a user would reach for:
#   runeshift -batch on a copy, to UTF-8 with LF  vs  iconv -f CP1252 -t UTF-8 FILE | tr -d '\r'
# on one Windows-1252 line of about 70 bytes with a CR LF break. Best wall time of ten runs each, both
# peak memories, outputs compared byte for byte, and the floor ratio (our time over cp + sync of the
# same file). Goals: under 30 ms and under 20 MiB.
# Environment (set by bench/run_benchmarks.sh):
#   RS_BENCH_BUILD_DIR  the benchmark build folder (built as scripts/run.sh builds) holding runeshift
#   RS_BENCH_DATA_DIR   where the data file is made if missing (batch_oneline.txt)
source "$(dirname "$0")/../lib/common.sh"

data_file=$data_dir/batch_oneline.txt
# Detection takes such a line for the system's ANSI page; both sides read it as Windows-1252. The
# program's settings live in the data folder, not in the user's.
export RUNESHIFT_ANSI_CODEPAGE=1252
export XDG_CONFIG_HOME=$data_dir/batch-config

# GNU time reads each process's peak memory; installed through the project's one set-up script.
bash "$(dirname "$0")/../../scripts/setup.sh" time >&2

rs_bench_data oneline "$data_file" "$data_file"

python3 - "$data_file" "$build_dir/runeshift" <<'PY'
import os, sys

sys.path.insert(0, os.environ["RS_BENCH_LIB_DIR"])
from whole_process import floor_file, q, row, run, same_file

path, tool = sys.argv[1], sys.argv[2]
work = os.path.dirname(path)
ours = os.path.join(work, "batch_oneline_ours.txt")
peer = os.path.join(work, "batch_oneline_iconv.txt")
ours_time, ours_peak = run(f"{q(tool)} -batch {q(ours)} enc=utf-8 bom=no lb=lf", work, repeat=10,
                           prepare=f"cp {q(path)} {q(ours)}")
peer_time, peer_peak = run(f"iconv -f CP1252 -t UTF-8 {q(path)} | tr -d '\\r' > {q(peer)}", work, repeat=10)
note = "" if same_file(ours, peer) else "MISMATCH"
row("batch_oneline", "one line CP1252 CRLF -> UTF-8 LF", "iconv|tr", peer_time, peer_peak, ours_time, ours_peak,
    floor_file(path, work, repeat=10), note)
os.remove(ours)
os.remove(peer)
PY
