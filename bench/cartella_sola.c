/* The floor of a workbook: libxlsxwriter alone, in its constant-memory mode, writing the cells of
 * a tab-delimited export (marvento-cli --detail) as one sheet, numbers as numbers and the rest as
 * text, the first line bold, with nothing of ours around it. bench/run.sh times it beside
 * marvento-cli --workbook on the same file.
 *
 *     cartella_sola TESTO.txt OUT.xlsx [SEPARATORE]     (the decimal separator, "," unless told)
 */
#include <xlsxwriter.h>

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A number as the export writes it: digits, at most one separator, an optional leading "-". */
static int Numero(char* testo, char separatore, double* valore)
{
    char* p = testo;
    int cifre = 0, separatori = 0;
    if (*p == '-')
        ++p;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            ++cifre;
        else if (*p == separatore && separatori++ == 0)
            *p = '.';
        else
            return 0;
    }
    if (cifre == 0)
        return 0;
    *valore = strtod(testo, NULL);
    return 1;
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
            if (r == 0)
                worksheet_write_string(foglio, r, c, cella, grassetto);
            else if (Numero(cella, separatore, &valore))
                worksheet_write_number(foglio, r, c, valore, NULL);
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
