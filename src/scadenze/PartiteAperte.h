#pragma once

#include "platform/db/Catalogo.h"
#include "platform/db/ComposizioneLista.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>

namespace pn {

struct Contesto;
class CampiRiga;
class Dialetto;
class SinkMessaggi;

// The open items of a customer or supplier account: every journal movement of a document of the
// account whose lines do not balance, and after the movements of each document one balance row
// ("Saldo"). A row of the list has 23 columns by position: TipoRec (1 movement, 2 balance),
// Documento, NumeroDoc, PreDoc, DataDoc, TipoPartita, NumReg, DataReg, Descrizione (the causal's),
// Dare, Avere, Protocollo, NumProt, PreProt, DataProt, contropartita, DescrizioneCPartita,
// DescrAgg, Pagamento, Moneta, Cambio, Importo, NumDoc; then the line's key, Anno and RigReg.

// The current line the open items are asked for: the account kind ("3" customer, "2" supplier),
// the account and the document fields the operator gave (a field not given is left out).
struct RigaPartite
{
    QString tipoPartita;
    QString gruppo, mastro, conto;
    std::optional<QString> preDoc, numDoc;
    std::optional<QDate> dataDoc;
};

// What the list is built from.
struct RichiestaPartite
{
    QString testata = QStringLiteral("MovPnTes"); // the archive's header table
    QString righe = QStringLiteral("MovPnDett"); // the archive's lines table
    // Read the lines from the scratch copy of the account under `etichetta` instead.
    bool dettTmp = false;
    QString etichetta;
    // Documents match by number and date only, prefixes merged (personal "NoUsaPreDoc").
    bool senzaPrefisso = false;
    // Only movements of entries in this currency (personal "UsaMonetaInPartite").
    std::optional<QString> moneta;
    RigaPartite riga;
};

// The tag of a user's open-item copy on one workstation and window: "Part~", then the user,
// the workstation and the window joined by "~", as the header keys its own copy.
QString EtichettaPartite(const QString &utente, const QString &terminale, const QString &finestra);

// The list's statement over the lines table `sorgente` (the lines table or the scratch table;
// with the scratch table its rows of the tag only), in parts, so that a grid reads it a page at a
// time by its keys: a selection of its own named `Partite`, with the 23 columns and after them
// the line's key, Anno and RigReg (0 and 0 in a balance row), and the order of its columns, which
// with ChiaviListaPartite after it names one row. Each document's balance is read once for the
// whole list. Names of tables are checked against the catalogue; every value goes in as a typed
// literal. The count groups the documents by the keys `dialetto` makes cheapest (the columns
// themselves when none is given).
ComposizioneLista ComposizioneListaPartite(
    const RichiestaPartite &r, const QString &sorgente, const Dialetto *dialetto = nullptr);
// The key columns that end the list's order.
QStringList ChiaviListaPartite();
// The kinds of the columns of the order that are not whole numbers.
QList<std::pair<QString, TipoCampo>> TipiOrdineListaPartite();
// The whole list in one statement, in the order a grid reads it (Null first on every engine).
QString SqlListaPartite(const ComposizioneLista &lista, const Dialetto &dialetto);

// Copies the lines of the account (and of the given document fields) from `psFile` into the
// scratch table under the tag, replacing the tag's rows, in one unit of work. 0 when done (also
// when there was nothing to copy); 1 when the copy failed: the transfer message is shown and the
// tag keeps no row.
int16_t CopiaDatiPart(const Contesto &ctx, SinkMessaggi &msg, const RigaPartite &riga, const QString &psFile,
    const QString &psFileApp, const QString &etichetta);

// Deletes the scratch rows of the tag, in a unit of work of its own.
void CancellaDatiPart(const Contesto &ctx, const QString &etichetta);

// Builds the list: its statement, once it is known to hold a row. When there is no open item
// the message "Non ci sono partite aperte corrispondenti ai dati della riga corrente" is shown, the
// scratch rows of the tag are deleted and the result is empty. A failed scratch copy falls back
// on the lines table. Errors are raised.
std::optional<ComposizioneLista> ApriListaPartite(
    const Contesto &ctx, SinkMessaggi &msg, const RichiestaPartite &r);

// The entry's currency, for the amount taken from a chosen row.
struct MonetaRiga
{
    QString moneta; // empty: the company's
    QVariant cambio; // the line's rate
    QString operatore = QStringLiteral("/");
    int16_t decimali = 2;
};

// What a chosen row brings into the line.
struct PartitaScelta
{
    QString preDoc, numDoc, dataDoc, descrAgg;
    Valuta importo; // positive, in the entry's currency
};

// The chosen row of the list as the line takes it: its document, its description and its amount
// made positive (debit when above 0, else credit when above 0, else minus debit when below 0,
// else minus credit). A balance row's amount is in the management currency and a movement of
// another currency has its own: both come into the entry's currency through the management
// amount at the line's rate.
// Its fields are read by name, as the database gives them.
PartitaScelta LeggiPartitaScelta(const Contesto &ctx, const CampiRiga &riga, const MonetaRiga &moneta);

} // namespace pn
