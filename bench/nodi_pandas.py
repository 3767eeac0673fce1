#!/usr/bin/env python3
"""The pooled figures of a node-results list computed with pandas, as the scripts that
post-process these lists do: per movement the vehicles per run, the delay, stopped delay and stops
weighted by the vehicles over every interval and run, the level of service (signalised thresholds),
the mean queue over the intervals by their length then over runs, the maximum queue and the mean of
the runs' maxima. The bench case times it beside marvento-cli results on the same list.

    nodi_pandas.py LIST.att OUT.csv
"""
import io
import sys

import numpy as np
import pandas as pd


def leggi(percorso):
    with open(percorso, encoding="cp1252", newline="") as f:
        testo = f.read()
    inizio = testo.index("$MOVEMENTEVALUATION:")
    testo = testo[inizio + len("$MOVEMENTEVALUATION:"):]
    return pd.read_csv(io.StringIO(testo), sep=";", dtype={"SIMRUN": str, "MOVEMENT\\NODE\\NAME": str},
                       keep_default_na=False, na_values=[""])


def main():
    lista, uscita = sys.argv[1], sys.argv[2]
    d = leggi(lista)
    d = d[~d["SIMRUN"].isin(["AVG", "STDDEV", "MIN", "MAX"])].copy()
    runs = d["SIMRUN"].nunique()
    tempi = d["TIMEINT"].str.split("-", expand=True).astype(float)
    d["DURATA"] = tempi[1] - tempi[0]
    chiave = ["MOVEMENT\\NODE\\NO", "MOVEMENT\\DIRECTION", "MOVEMENT\\FROMLINK", "MOVEMENT\\TOLINK"]
    d[chiave] = d[chiave].fillna("")
    v = d["VEHS(ALL)"]
    for colonna in ("VEHDELAY(ALL)", "STOPDELAY(ALL)", "STOPS(ALL)"):
        d[colonna + "*V"] = d[colonna].fillna(0) * v
    d["QLEN*T"] = d["QLEN"] * d["DURATA"]
    d["T_QLEN"] = d["DURATA"].where(d["QLEN"].notna(), 0)
    per_run = d.groupby(chiave + ["SIMRUN"], sort=False).agg(
        V=("VEHS(ALL)", "sum"), R=("VEHDELAY(ALL)*V", "sum"), RF=("STOPDELAY(ALL)*V", "sum"),
        F=("STOPS(ALL)*V", "sum"), QT=("QLEN*T", "sum"), T=("T_QLEN", "sum"), QMAX=("QLENMAX", "max"))
    per_run["QMEDIA"] = per_run["QT"] / per_run["T"].replace(0, np.nan)
    g = per_run.groupby(level=chiave, sort=False).agg(
        V=("V", "sum"), R=("R", "sum"), RF=("RF", "sum"), F=("F", "sum"), CODA=("QMEDIA", "mean"),
        CODAMAX=("QMAX", "max"), MEDIAMAX=("QMAX", "mean"))
    veicoli = g["V"].replace(0, np.nan)
    esito = pd.DataFrame({
        "Veicoli": g["V"] / runs,
        "Ritardo": g["R"] / veicoli,
        "Ritardo fermo": g["RF"] / veicoli,
        "Fermate": g["F"] / veicoli,
        "Coda media": g["CODA"],
        "Coda max": g["CODAMAX"],
        "Media code max": g["MEDIAMAX"],
    })
    esito["LOS"] = pd.cut(esito["Ritardo"], [-np.inf, 10, 20, 35, 55, 80, np.inf], labels=list("ABCDEF"))
    esito.to_csv(uscita, sep="\t", float_format="%.3f")


if __name__ == "__main__":
    main()
