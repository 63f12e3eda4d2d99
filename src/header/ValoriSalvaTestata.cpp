/*
 * Finds the first field that stops a save by running two passes: code fields are checked through
 * RifiutoCodice, then the two totals are parsed as amounts, and the first refusal ends the search.
 * Boxes the window does not have are skipped in both passes.
 */
#include "header/ValoriSalvaTestata.h"

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "platform/util/Valuta.h"

#include <QLabel>
#include <QLineEdit>

namespace pn {

namespace {

// The caption of a total as the window shows it, without its colon.
QString Didascalia(const frmPNTest &f, int indice)
{
    QString testo = f.label1.Esiste(indice) ? f.label1(indice)->text().trimmed() : QString();
    if (testo.endsWith(u':'))
        testo.chop(1);
    return testo;
}

} // namespace

int CampoRifiutatoTestata(const frmPNTest &f, QString &rifiuto)
{
    const QString contoCF = f.causale.miTipoContoCF == 2 ? QStringLiteral("Fornitore")
        : f.causale.miTipoContoCF == 3                   ? QStringLiteral("Cliente")
                                                         : QStringLiteral("Conto");
    struct Codice
    {
        int indice;
        const char *tabella;
        QString nome;
        QVariant selettore;
    };
    // The order here decides which refusal the operator sees first. Box 300 is checked with the
    // fixed selector 2, whatever the causal, while box 150 follows the causal's own selector.
    const Codice codici[] = {
        { 40, "Causale", QStringLiteral("Causale"), {} },
        { 150, "Conto", contoCF, f.causale.miTipoDecodCF },
        { 300, "Conto", QStringLiteral("Fornitore per blacklist"), 2 },
        { 180, "Pagamento", QStringLiteral("Pagamento"), {} },
        { 200, "Moneta", QStringLiteral("Moneta"), {} },
        { 220, "CentroDiCosto", QStringLiteral("Centro di costo"), {} },
        { 1400, "Contratti", QStringLiteral("Contratto"), {} },
    };
    for (const Codice &c : codici) {
        if (!f.txt.Esiste(c.indice))
            continue;
        const QLineEdit *campo = f.txt(c.indice);
        rifiuto = RifiutoCodice(QString::fromLatin1(c.tabella), campo->text(), c.nome, c.selettore);
        if (!rifiuto.isEmpty())
            return c.indice;
    }
    const std::pair<int, int> totali[]
        = { { 230, f.moneta.miNumDecMon }, { 240, gContesto().monDitta.numDec } };
    for (const auto &[indice, decimali] : totali) {
        if (!f.txt.Esiste(indice))
            continue;
        const QLineEdit *campo = f.txt(indice);
        // isVisibleTo asks whether the box would show if the window did, so a total is still
        // checked while the window itself is hidden. A total on a hidden panel, or a blank one,
        // passes.
        if (!campo->isVisibleTo(campo->window()) || campo->text().trimmed().isEmpty())
            continue;
        QString motivo;
        if (Valuta::daTestoDigitato(campo->text(), decimali, &motivo))
            continue;
        rifiuto = QStringLiteral("Valore non valido nel campo %1: %2").arg(Didascalia(f, indice), motivo);
        return indice;
    }
    // Clears any text the caller passed in, in case none of the code boxes exists.
    rifiuto.clear();
    return -1;
}

} // namespace pn
