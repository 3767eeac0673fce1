#!/usr/bin/env bash
# Times marvento on large generated files: for each case the median wall time, the median CPU time
# (user + system) and the median peak memory (maximum resident set) over several runs, and the wall
# time per megabyte to show how the cost grows. The tool's runs are timed by bench/misura.py, the
# core's by Google Benchmark.
#
#   bench/run.sh [BUILD_DIR] [RUNS]     (defaults: build-perf next to bench/, 5 runs)
#
# Missing files are generated first into bench/data (or $MARVENTO_BENCH_DATA). MARVENTO_BENCH_CASI
# picks the sections (default "cli cartella core finestra run lista nodi"); MARVENTO_CLI times another
# marvento-cli (an older build, say) in the cli section.
#
# The cli section also times, beside the tool, a pinned older build of it (the peer: commit
# MARVENTO_PARI, e2c1c76 unless told, the last build before the single import pipeline), built once
# from that commit's files into $MARVENTO_BENCH_CACHE/<commit> (/var/cache/marvento-bench unless
# told) and reused after; MARVENTO_PARI=no leaves it out.
set -euo pipefail
QUI=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$QUI/../build-perf}" && pwd)
VOLTE=${2:-5}
DATI=${MARVENTO_BENCH_DATA:-$QUI/data}
export MARVENTO_BENCH_DATA=$DATI
CASI=${MARVENTO_BENCH_CASI:-cli cartella core finestra run lista nodi}
CLI=${MARVENTO_CLI:-$BUILD/src/cli/marvento-cli}
NUCLEO=$BUILD/bench/marvento_bench_core
FINESTRA=$BUILD/bench/marvento_bench_finestra
USCITA=$(mktemp -d)
trap 'rm -rf "$USCITA"' EXIT

for programma in "$CLI" "$NUCLEO" "$FINESTRA"; do
    case "$programma" in
        "$NUCLEO") [[ " $CASI " == *" core "* ]] || continue ;;
        "$FINESTRA") [[ " $CASI " == *" finestra "* ]] || continue ;;
    esac
    [ -x "$programma" ] || { echo "manca $programma: cmake --build $BUILD --target marvento-cli marvento_bench_core marvento_bench_finestra" >&2; exit 2; }
done

# pari: the path of the peer's marvento-cli, built first when missing (only its tool's targets).
pari() {
    local commit=$1 cache=${MARVENTO_BENCH_CACHE:-/var/cache/marvento-bench}
    local dove="$cache/$commit" programma="$cache/$commit/build/src/cli/marvento-cli"
    if [ ! -x "$programma" ]; then
        echo "costruzione del confronto $commit in $dove (una volta)" >&2
        mkdir -p "$dove/sorgenti"
        git -C "$QUI/.." archive "$commit" | tar -x -C "$dove/sorgenti"
        cmake -S "$dove/sorgenti" -B "$dove/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DMARVENTO_BUILD_BENCH=OFF > "$dove/cmake.log" 2>&1 &&
            cmake --build "$dove/build" -j2 --target marvento-cli > "$dove/build.log" 2>&1 ||
            { echo "costruzione di $commit fallita: $dove/*.log" >&2; exit 2; }
    fi
    echo "$programma"
}
PARI=${MARVENTO_PARI:-e2c1c76}
CLI_PARI=
if [[ " $CASI " == *" cli "* && $PARI != no ]]; then
    CLI_PARI=$(pari "$PARI")
fi

mkdir -p "$DATI"
for mb in 10 50 100; do
    [ -f "$DATI/mes-$mb.mes" ] || python3 "$QUI/genera.py" mes "$DATI/mes-$mb.mes" --misure 500 --mb $mb
    [ -f "$DATI/rsz-$mb.rsz" ] || python3 "$QUI/genera.py" rsz "$DATI/rsz-$mb.rsz" --sezioni 1000 --mb $mb
done

mediana() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# rapporto LABEL REFERENCE LIMIT: LABEL's median wall time over REFERENCE's, from their last lines of
# misura (measured in turn in one call), against the limit the case is held to.
rapporto() {
    awk -v a="$1" -v b="$2" -v limite="$3" '
        index($0, a " ") == 1 { x = $(NF - 9) } index($0, b " ") == 1 { y = $(NF - 9) }
        END { if (y > 0) printf "%-34s rispetto a %s: %.2f (al massimo %s)\n", a, b, x / y, limite }' \
        "$USCITA/righe"
}

# misura LABEL MB COMMAND... [-- LABEL MB COMMAND...]: runs each command VOLTE times, in turn, and
# prints a line of medians for each, timed for the command's own process (bench/misura.py).
misura() {
    python3 "$QUI/misura.py" "$VOLTE" "$@" | tee -a "$USCITA/righe"
}

# crescita LABEL: how much more each size costs per megabyte than the largest, from the lines of
# misura for LABEL (the cost is to grow linearly: within 25 % at every size).
crescita() {
    grep -F "$1 " "$USCITA/righe" | awk -v nome="$1" '
        { mb[NR] = $(NF - 12); permb[NR] = $(NF - 1) }
        END {
            printf "%-34s per MB rispetto a %g MB:", nome, mb[NR]
            for (i = 1; i < NR; ++i) printf "  %g MB %+.0f %%", mb[i], (permb[i] / permb[NR] - 1) * 100
            printf "\n"
        }'
}

if [[ " $CASI " == *" cli "* ]]; then
echo "== marvento-cli: import, summary and both exports ($VOLTE runs, medians)"
# The three sizes of a file in turn, so that a host that changes speed meanwhile moves them alike;
# the peer's run of each size beside the tool's, and the bytes of both compared.
for tipo in mes rsz; do
    casi=()
    for mb in 10 50 100; do
        [ ${#casi[@]} -eq 0 ] || casi+=(--)
        casi+=("marvento-cli $tipo" $mb "$CLI" $tipo "$DATI/$tipo-$mb.$tipo" --decimal-separator , \
            --detail "$USCITA/d$mb.txt" --summary "$USCITA/s$mb.txt")
        [ -z "$CLI_PARI" ] || casi+=(-- "$PARI $tipo" $mb "$CLI_PARI" $tipo "$DATI/$tipo-$mb.$tipo" \
            --decimal-separator , --detail "$USCITA/pd$mb.txt" --summary "$USCITA/ps$mb.txt")
    done
    misura "${casi[@]}"
    if [ -n "$CLI_PARI" ]; then
        for mb in 10 50 100; do
            cmp -s "$USCITA/d$mb.txt" "$USCITA/pd$mb.txt" && cmp -s "$USCITA/s$mb.txt" "$USCITA/ps$mb.txt" ||
                echo "$tipo $mb MB: uscite diverse da $PARI"
        done
    fi
done
crescita "marvento-cli mes"
crescita "marvento-cli rsz"
# What a run costs whatever its size, the floor of the cost per megabyte of small files: the
# program's start with Qt (--version, read by the commands' Qt module), and files of the same columns
# with two intervals (a few kilobytes of cells), whose plain form runs without Qt.
for tipo in mes rsz; do
    [ -f "$DATI/$tipo-2i.$tipo" ] || python3 "$QUI/genera.py" $tipo "$DATI/$tipo-2i.$tipo" --intervalli 2
done
misura "avvio (--version)" 0 "$CLI" --version -- \
    "fisso mes (2 intervalli)" 0 "$CLI" mes "$DATI/mes-2i.mes" --decimal-separator , \
    --detail "$USCITA/d2i.txt" --summary "$USCITA/s2i.txt" -- \
    "fisso rsz (2 intervalli)" 0 "$CLI" rsz "$DATI/rsz-2i.rsz" --decimal-separator , \
    --detail "$USCITA/d2i.txt" --summary "$USCITA/s2i.txt"
if [ -n "$CLI_PARI" ]; then
    # The tool's wall time over the peer's, size by size.
    for tipo in mes rsz; do
        awk -v t="marvento-cli $tipo" -v q="$PARI $tipo" '
            index($0, t " ") == 1 { ora[$(NF - 12)] = $(NF - 9) }
            index($0, q " ") == 1 { pari[$(NF - 12)] = $(NF - 9) }
            END { printf "%-34s rispetto a %s:", t, q
                  for (mb in ora) if (pari[mb] > 0) printf "  %g MB %.2f", mb, ora[mb] / pari[mb]
                  printf "\n" }' "$USCITA/righe"
    done
fi

fi

if [[ " $CASI " == *" cartella "* ]]; then
echo "== marvento-cli: import, summary and both grids as one workbook (--workbook; $VOLTE runs, medians)"
# Beside it, libxlsxwriter alone writing the same detail table's cells (bench/cartella_sola.c,
# compiled here): the floor that the library's deflate and number printing set.
SOLA="$USCITA/cartella_sola"
cc -O2 -o "$SOLA" "$QUI/cartella_sola.c" -lxlsxwriter
for tipo in mes rsz; do
    casi=()
    for mb in 10 100; do
        "$CLI" $tipo "$DATI/$tipo-$mb.$tipo" --decimal-separator , --detail "$USCITA/dettaglio$mb.txt"
        [ ${#casi[@]} -eq 0 ] || casi+=(--)
        casi+=("marvento-cli $tipo --workbook" $mb "$CLI" $tipo "$DATI/$tipo-$mb.$tipo" --decimal-separator , \
            --workbook "$USCITA/c$mb.xlsx")
        casi+=(-- "libxlsxwriter sola $tipo" $mb "$SOLA" "$USCITA/dettaglio$mb.txt" "$USCITA/l$mb.xlsx" ,)
    done
    misura "${casi[@]}"
done

fi

if [[ " $CASI " == *" core "* ]]; then
echo "== core alone: import (file to both grids), export (both grids to their files)"
echo "   (wall is the benchmark's median per iteration; peak is the whole process's)"
for caso in ImportaMes ImportaRsz EsportaMes EsportaRsz; do
    for mb in 10 50 100; do
        /usr/bin/time -f "%M" -o "$USCITA/t" "$NUCLEO" --benchmark_filter="^$caso/$mb/" \
            --benchmark_repetitions="$VOLTE" --benchmark_format=csv > "$USCITA/csv" 2> /dev/null
        # The median row when there are repetitions, otherwise the one measurement.
        riga=$(grep '_median"' "$USCITA/csv" || grep "^\"$caso/$mb/" "$USCITA/csv" | head -1)
        wall=$(echo "$riga" | awk -F, '{ print $3 / 1000 }')
        cpu=$(echo "$riga" | awk -F, '{ print $4 / 1000 }')
        printf '%-34s %5s MB  wall %6.2f s  cpu %6.2f s  picco %5.0f MB  %6.2f ms/MB\n' "$caso" "$mb" \
            "$wall" "$cpu" "$(awk '{ print $1 / 1024 }' "$USCITA/t")" "$(awk -v w="$wall" -v m="$mb" 'BEGIN { print w * 1000 / m }')"
    done
done

fi

if [[ " $CASI " == *" finestra "* ]]; then
echo "== window, offscreen: dialog closed -> both grids painted; scroll steps of the detail table"
for mb in 10 50 100; do
    : > "$USCITA/finestra"
    for _ in $(seq "$VOLTE"); do
        "$FINESTRA" "$DATI/mes-$mb.mes" 2> /dev/null >> "$USCITA/finestra"
    done
    dipinto=$(sed -n 's/.*dipinto \([0-9.]*\) ms.*/\1/p' "$USCITA/finestra" | mediana)
    passo=$(sed -n 's/.*mediana \([0-9.]*\) ms.*/\1/p' "$USCITA/finestra" | mediana)
    massimo=$(sed -n 's/.*massimo \([0-9.]*\) ms.*/\1/p' "$USCITA/finestra" | mediana)
    printf '%-34s %5s MB  dipinto %6.0f ms  scorrimento %5.1f ms (massimo %5.1f ms)  %6.2f ms/MB\n' \
        "finestra .mes" "$mb" "$dipinto" "$passo" "$massimo" "$(awk -v w="$dipinto" -v m="$mb" 'BEGIN { print w / m }')"
done
fi

if [[ " $CASI " == *" run "* ]]; then
echo "== ten runs of 10 MB (one scenario, ten seeds): marvento-cli with both exports; the window"
for tipo in mes rsz; do
    run=()
    for seme in 01 02 03 04 05 06 07 08 09 10; do
        file="$DATI/run-$tipo/scenario_$seme.$tipo"
        if [ ! -f "$file" ]; then
            mkdir -p "$DATI/run-$tipo"
            if [ $tipo = mes ]; then dove=(--misure 500); else dove=(--sezioni 1000 --rete 1); fi
            python3 "$QUI/genera.py" $tipo "$file" "${dove[@]}" --mb 10 --seme "1$seme"
        fi
        run+=("$file")
    done
    # Beside one 100 MB file of the same cells, in turn.
    misura "marvento-cli $tipo 10 run" 100 "$CLI" $tipo "${run[@]}" --decimal-separator , \
        --detail "$USCITA/d-run.txt" --summary "$USCITA/s-run.txt" -- \
        "marvento-cli $tipo un file" 100 "$CLI" $tipo "$DATI/$tipo-100.$tipo" --decimal-separator , \
        --detail "$USCITA/d-uno.txt" --summary "$USCITA/s-uno.txt"
    rapporto "marvento-cli $tipo 10 run" "marvento-cli $tipo un file" 1.2
    : > "$USCITA/finestra"
    archi=()
    [ $tipo = rsz ] && archi=(--archi)
    for _ in $(seq "$VOLTE"); do
        "$FINESTRA" "${run[@]}" "${archi[@]}" 2> /dev/null >> "$USCITA/finestra"
    done
    dipinto=$(sed -n 's/.*dipinto \([0-9.]*\) ms.*/\1/p' "$USCITA/finestra" | mediana)
    printf '%-34s %5s MB  dipinto %6.0f ms\n' "finestra .$tipo 10 run" 100 "$dipinto"
done
fi

if [[ " $CASI " == *" lista "* ]]; then
echo "== a result list (.att) of travel times, 10 runs in 100 MB: marvento-cli rsz with both exports; the window"
lista="$DATI/att-100.att"
[ -f "$lista" ] || python3 "$QUI/genera.py" att "$lista" --sezioni 1000 --run 10 --mb 100
# Beside the 100 MB .rsz, in turn.
misura "marvento-cli rsz .att 10 run" 100 "$CLI" rsz "$lista" --decimal-separator , \
    --detail "$USCITA/d-att.txt" --summary "$USCITA/s-att.txt" -- \
    "marvento-cli rsz un file" 100 "$CLI" rsz "$DATI/rsz-100.rsz" --decimal-separator , \
    --detail "$USCITA/d-uno.txt" --summary "$USCITA/s-uno.txt"
rapporto "marvento-cli rsz .att 10 run" "marvento-cli rsz un file" 1.2
: > "$USCITA/finestra"
for _ in $(seq "$VOLTE"); do
    "$FINESTRA" "$lista" --archi 2> /dev/null >> "$USCITA/finestra"
done
dipinto=$(sed -n 's/.*dipinto \([0-9.]*\) ms.*/\1/p' "$USCITA/finestra" | mediana)
printf '%-34s %5s MB  dipinto %6.0f ms\n' "finestra .att 10 run" 100 "$dipinto"
fi

if [[ " $CASI " == *" nodi "* ]]; then
echo "== node results, 10 runs in 100 MB: marvento-cli results with both exports beside a pandas script of the pooled delays"
# pandas from the system's packages: the system's python3 has it, which may not be the first one on PATH.
pandas=/usr/bin/python3
"$pandas" -c "import pandas" 2> /dev/null || { command -v apt-get > /dev/null && apt-get install -y python3-pandas > /dev/null; }
nodi="$DATI/nodi-100.att"
[ -f "$nodi" ] || python3 "$QUI/genera_nodi.py" nodi "$nodi" --runs 10 --intervalli 4 --mb 100
python3 "$QUI/misura.py" "$VOLTE" "marvento-cli results nodi" 100 "$CLI" results "$nodi" --decimal-separator , \
    --detail "$USCITA/d-nodi.txt" --summary "$USCITA/s-nodi.txt" -- \
    "pandas nodi_pandas.py" 100 "$pandas" "$QUI/nodi_pandas.py" "$nodi" "$USCITA/p-nodi.txt"
fi
