/* The floor of a workbook: libxlsxwriter alone, in its constant-memory mode, writing the cells of
 * a tab-delimited export (marvento-cli --detail) as one sheet, numbers as numbers and the rest as
 * text, the first line bold, with nothing of ours around it. Each number gets, as in the tool's
 * workbook, the number format that shows the decimals it was written with ("0", "0.0", ...): the
 * same cells, the same bytes to pack. bench/run.sh times it beside marvento-cli --workbook on the
 * same file.
 *
 *     cartella_sola TESTO.txt OUT.xlsx [SEPARATORE]     (the decimal separator, "," unless told)
 */
#include <xlsxwriter.h>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A number as the export writes it: digits, at most one separator, an optional leading "-"; its
 * decimals, the digits after the separator, to *decimali. */
static int Numero(char* testo, char separatore, double* valore, int* decimali)
{
    char* p = testo;
    int cifre = 0, separatori = 0;
    *decimali = 0;
    if (*p == '-')
        ++p;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            ++cifre;
            *decimali += separatori;
        } else if (*p == separatore && separatori++ == 0)
            *p = '.';
        else
            return 0;
    }
    if (cifre == 0)
        return 0;
    *valore = strtod(testo, NULL);
    return 1;
}

/* The number format that shows this many decimals, made the first time it is asked for. */
static lxw_format* Formato(lxw_workbook* cartella, lxw_format** formati, int decimali)
{
    if (decimali > 30)
        decimali = 30;
    if (formati[decimali] == NULL) {
        char schema[40] = "0";
        if (decimali > 0) {
            schema[1] = '.';
            memset(schema + 2, '0', (size_t)decimali);
            schema[2 + decimali] = '\0';
        }
        formati[decimali] = workbook_add_format(cartella);
        format_set_num_format(formati[decimali], schema);
    }
    return formati[decimali];
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "uso: %s TESTO.txt OUT.xlsx [SEPARATORE]\n", argv[0]);
        return 2;
    }
    const char separatore = argc > 3 ? argv[3][0] : ',';
    setlocale(LC_NUMERIC, "C");
    FILE* file = fopen(argv[1], "rb");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    lxw_workbook_options opzioni = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook* cartella = workbook_new_opt(argv[2], &opzioni);
    lxw_worksheet* foglio = workbook_add_worksheet(cartella, "Tabella");
    lxw_format* grassetto = workbook_add_format(cartella);
    format_set_bold(grassetto);
    lxw_format* formati[31] = {NULL};
    size_t capienza = 1 << 20;
    char* riga = malloc(capienza);
    ssize_t n;
    lxw_row_t r = 0;
    while ((n = getline(&riga, &capienza, file)) > 0) {
        while (n > 0 && (riga[n - 1] == '\n' || riga[n - 1] == '\r'))
            riga[--n] = '\0';
        lxw_col_t c = 0;
        for (char* cella = riga;; ++c) {
            char* tab = strchr(cella, '\t');
            if (tab)
                *tab = '\0';
            double valore;
            int decimali;
            if (r == 0)
                worksheet_write_string(foglio, r, c, cella, grassetto);
            else if (Numero(cella, separatore, &valore, &decimali))
                worksheet_write_number(foglio, r, c, valore, Formato(cartella, formati, decimali));
            else if (*cella)
                worksheet_write_string(foglio, r, c, cella, NULL);
            if (!tab)
                break;
            cella = tab + 1;
        }
        ++r;
    }
    free(riga);
    fclose(file);
    return workbook_close(cartella) == LXW_NO_ERROR ? 0 : 1;
}
