#!/usr/bin/env python3
"""Writes result lists of node results, queue results and network performance in the simulator's
shape: several runs, several intervals, the simulator's AVG/STDDEV/MIN/MAX rows after the runs, a
Total row per node and interval, a movement that never has a vehicle.

    genera_nodi.py nodi OUT.att --runs 10 --intervalli 4 --nodi 25 [--seed 1]
    genera_nodi.py nodi OUT.att --mb 100 --runs 10        # about 100 MB
    genera_nodi.py code OUT.att --runs 3 --intervalli 4 --contatori 5
    genera_nodi.py rete OUT.att --runs 3 --intervalli 4
"""
import argparse
import random
import statistics

TESTA = """$VISION
* File:\t\tC:\\progetti\\mestre\\rete_mattina.inpx
* Comment:\tRete di Mestre, ora di punta del mattino
* Date:\t\t12/03/2021 08:15:42
* PTV Vissim:\t11.00 [14]
*
* Table: {titolo}
*
{descrizioni}*
"""

DIREZIONI = ["N", "E", "S", "W"]


def intervalli(n, durata=900, inizio=0):
    return [(inizio + i * durata, inizio + (i + 1) * durata) for i in range(n)]


def aggregati(righe_per_chiave, fisse, figure):
    """The simulator's rows after the runs: per interval and object the unweighted mean, sample
    deviation, minimum and maximum of the runs' values; vehicles rounded; LOS empty."""
    uscita = []
    for nome, f in (("AVG", statistics.mean), ("STDDEV", statistics.stdev),
                    ("MIN", min), ("MAX", max)):
        for chiave, valori in righe_per_chiave.items():
            celle = [nome] + list(chiave)
            for k in range(figure):
                colonna = [v[k] for v in valori if v[k] is not None]
                if not colonna or (nome == "STDDEV" and len(colonna) < 2):
                    celle.append("")
                elif k == 0:
                    celle.append(str(round(f(colonna))))
                else:
                    celle.append("%.2f" % f(colonna))
            celle += [""] * fisse
            uscita.append(";".join(celle))
    return uscita


def nodi(args, out):
    rnd = random.Random(args.seed)
    colonne = ["SIMRUN", "TIMEINT", "MOVEMENT\\NODE\\NO", "MOVEMENT\\NODE\\NAME", "MOVEMENT\\DIRECTION",
               "MOVEMENT\\FROMLINK", "MOVEMENT\\TOLINK", "VEHS(ALL)", "VEHDELAY(ALL)", "STOPDELAY(ALL)",
               "STOPS(ALL)", "QLEN", "QLENMAX", "LOS(ALL)"]
    descrizioni = ("* QLEN: QLen, Queue length (average) [m]\n* QLENMAX: QLenMax, Queue length (maximum) [m]\n"
                   "* VEHDELAY(ALL): VehDelay(All), Vehicle delay (All) [s]\n")
    out.write(TESTA.format(titolo="Node Results", descrizioni=descrizioni))
    out.write("$MOVEMENTEVALUATION:" + ";".join(colonne) + "\n")
    movimenti = []
    for n in range(args.nodi):
        numero = 10 + n
        nome = "Incrocio %d: Via %s / Corso %s" % (numero, chr(65 + n % 26), chr(90 - n % 26))
        for a in DIREZIONI:
            for b in DIREZIONI:
                if a != b:
                    movimenti.append((numero, nome, a + "-" + b, 1000 + numero * 10 + DIREZIONI.index(a),
                                      2000 + numero * 10 + DIREZIONI.index(b)))
    vuoto = movimenti[1]  # never a vehicle
    tempi = intervalli(args.intervalli)
    per_chiave = {}
    for run in range(1, args.runs + 1):
        for (da, a) in tempi:
            per_nodo = {}
            for m in movimenti:
                veicoli = 0 if m == vuoto else rnd.randint(0, 60)
                if veicoli:
                    ritardo = rnd.uniform(2, 90)
                    fermo = ritardo * rnd.uniform(0.3, 0.8)
                    fermate = rnd.uniform(0, 2.5)
                    figure = [veicoli, ritardo, fermo, fermate]
                else:
                    figure = [0, None, None, None]
                coda = rnd.uniform(0, 80)
                figure += [coda, coda * rnd.uniform(1.5, 4)]
                los = "" if not veicoli else "LOS_" + "ABCDEF"[min(5, int(figure[1] // 15))]
                celle = [str(run), "%d-%d" % (da, a), str(m[0]), m[1], m[2], str(m[3]), str(m[4])]
                celle += ["%d" % figure[0]] + ["" if x is None else "%.2f" % x for x in figure[1:]] + [los]
                out.write(";".join(celle) + "\n")
                chiave = ("%d-%d" % (da, a), str(m[0]), m[1], m[2], str(m[3]), str(m[4]))
                per_chiave.setdefault(chiave, []).append(figure)
                somma = per_nodo.setdefault((m[0], m[1]), [0, 0.0, 0.0, 0.0, 0.0, 0.0])
                somma[0] += veicoli
                if veicoli:
                    for k in (1, 2, 3):
                        somma[k] += veicoli * figure[k]
                somma[4] = max(somma[4], figure[4])
                somma[5] = max(somma[5], figure[5])
            for (numero, nome), s in per_nodo.items():
                medie = [s[k] / s[0] if s[0] else None for k in (1, 2, 3)]
                celle = [str(run), "%d-%d" % (da, a), str(numero), nome, "Total", "", "", "%d" % s[0]]
                celle += ["" if x is None else "%.2f" % x for x in medie] + ["%.2f" % s[4], "%.2f" % s[5]]
                celle.append("" if medie[0] is None else "LOS_" + "ABCDEF"[min(5, int(medie[0] // 15))])
                out.write(";".join(celle) + "\n")
                chiave = ("%d-%d" % (da, a), str(numero), nome, "Total", "", "")
                per_chiave.setdefault(chiave, []).append([s[0]] + medie + [s[4], s[5]])
    for riga in aggregati(per_chiave, 1, 6):
        out.write(riga + "\n")


def code(args, out):
    rnd = random.Random(args.seed)
    out.write(TESTA.format(titolo="Queue Results",
                           descrizioni="* QLEN: QLen, Queue length (average) [m]\n"
                                       "* QLENMAX: QLenMax, Queue length (maximum) [m]\n"))
    out.write("$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN;QLENMAX;QSTOPS\n")
    tempi = intervalli(args.intervalli)
    per_chiave = {}
    for run in range(1, args.runs + 1):
        for i, (da, a) in enumerate(tempi):
            for c in range(1, args.contatori + 1):
                # The last interval of the last counter lies after the simulation's end: empty cells.
                if c == args.contatori and i == len(tempi) - 1:
                    figure = [None, None, None]
                else:
                    coda = rnd.uniform(0, 120)
                    figure = [coda, coda * rnd.uniform(1.2, 3), rnd.randint(0, 40)]
                celle = [str(run), "%d-%d" % (da, a), str(c)]
                celle += ["" if x is None else ("%d" % x if k == 2 else "%.2f" % x) for k, x in enumerate(figure)]
                out.write(";".join(celle) + "\n")
                per_chiave.setdefault(("%d-%d" % (da, a), str(c)), []).append([figure[2]] + figure[:2])
    for riga in aggregati(per_chiave, 0, 3):
        celle = riga.split(";")
        out.write(";".join(celle[:3] + celle[4:] + celle[3:4]) + "\n")


def rete(args, out):
    rnd = random.Random(args.seed)
    out.write(TESTA.format(titolo="Vehicle Network Performance Evaluation Results",
                           descrizioni="* SPEEDAVG(ALL): SpeedAvg(All), Speed (average) (All) [km/h]\n"
                                       "* DISTTOT(ALL): DistTot(All), Distance (total) (All) [km]\n"))
    colonne = ["SIMRUN", "TIMEINT", "DELAYAVG(ALL)", "STOPSAVG(ALL)", "SPEEDAVG(ALL)", "DELAYSTOPAVG(ALL)",
               "DISTTOT(ALL)", "TRAVTMTOT(ALL)", "DELAYTOT(ALL)", "STOPSTOT(ALL)", "DELAYSTOPTOT(ALL)",
               "VEHACT(ALL)", "VEHARR(ALL)", "DELAYLATENT", "DEMANDLATENT"]
    out.write("$VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION:" + ";".join(colonne) + "\n")
    tempi = intervalli(args.intervalli)
    per_chiave = {}
    for run in range(1, args.runs + 1):
        for (da, a) in tempi:
            attivi, arrivati = rnd.randint(100, 400), rnd.randint(500, 1500)
            veicoli = attivi + arrivati
            ritardo_tot = veicoli * rnd.uniform(20, 80)
            fermate_tot = veicoli * rnd.uniform(0.5, 3)
            fermo_tot = ritardo_tot * rnd.uniform(0.3, 0.7)
            tempo_tot = veicoli * rnd.uniform(150, 400)
            distanza = tempo_tot * rnd.uniform(20, 45) / 3600
            figure = [ritardo_tot / veicoli, fermate_tot / veicoli, distanza / tempo_tot * 3600,
                      fermo_tot / veicoli, distanza, tempo_tot, ritardo_tot, fermate_tot, fermo_tot,
                      attivi, arrivati, rnd.uniform(0, 500), rnd.randint(0, 20)]
            celle = [str(run), "%d-%d" % (da, a)]
            celle += ["%d" % x if k in (9, 10, 12) else "%.2f" % x for k, x in enumerate(figure)]
            out.write(";".join(celle) + "\n")
            per_chiave.setdefault(("%d-%d" % (da, a),), []).append(figure)
    for nome, f in (("AVG", statistics.mean), ("STDDEV", statistics.stdev), ("MIN", min), ("MAX", max)):
        for chiave, valori in per_chiave.items():
            # one run: the simulator writes STDDEV's rows all the same, with empty cells
            vuote = nome == "STDDEV" and len(valori) < 2
            celle = [nome, chiave[0]] + ["" if vuote else "%.2f" % f([v[k] for v in valori]) for k in range(13)]
            out.write(";".join(celle) + "\n")


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("tabella", choices=["nodi", "code", "rete"])
    p.add_argument("uscita")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--intervalli", type=int, default=4)
    p.add_argument("--nodi", type=int, default=3)
    p.add_argument("--contatori", type=int, default=4)
    p.add_argument("--mb", type=float, help="nodes: as many nodes as make about this many megabytes")
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args()
    if args.mb and args.tabella == "nodi":
        # About 98 bytes a row, 12 movements and a total per node, the runs' rows and the aggregates'.
        args.nodi = max(1, int(args.mb * 1e6 / (98 * 13 * args.intervalli * (args.runs + 4))))
    with open(args.uscita, "w", encoding="cp1252", newline="\r\n") as out:
        {"nodi": nodi, "code": code, "rete": rete}[args.tabella](args, out)


if __name__ == "__main__":
    main()
