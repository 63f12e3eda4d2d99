#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace pn {

struct Contesto;
class Dialetto;

// The document whose deferred VAT a collection ("IS") or payment ("PS") settles.
struct DocumentoIvaSospesa
{
    QString osFilePNTest = QStringLiteral("MovPnTes"); // the archive's posted headers
    QString osFilePNIva = QStringLiteral("MovPnIva"); // and VAT rows
    QString osTipoCausale; // "IS" or "PS": the entry being written
    int16_t anno = 0; // the entry being written, left out of the earlier settlements
    int32_t numReg = 0;
    QString gruppo, mastro, conto; // the customer or supplier
    QString preDoc, numDoc;
    QDate dataDoc;
};

// One VAT code of the document: the invoice's taxable and tax, and what is still to pay.
struct RigaIvaSospesa
{
    QString Iva, Descrizione;
    Valuta ImponFattura, ImportoDaPagare, ImpostaFattura, ImpostaDaPagare;
};

// The invoice type that a settlement causal type settles: "VS" for "IS", "AS" for "PS", else "".
QString TipoFatturaSospesa(const QString &osTipoCausale);

// A statement with "?" placeholders and their values, in the order of the placeholders.
struct IstruzioneLegata
{
    QString sql;
    QVariantList valori;
};

// The query, per VAT code (in code order), with the columns `Iva`, `Descrizione`, `ImponFattura`,
// `ImportoDaPagare`, `ImpostaFattura`, `ImpostaDaPagare`, over the posted VAT rows of the document
// and account: the rows of the invoice type make the invoice's figures; the amount still to pay is
// those less the rows of the earlier settlements of the same type, the entry being written
// excluded. Rows of other entries of the document (another invoice numbered alike, a credit note)
// do not count as paid. Every value of the document is bound. A table outside the catalogue
// raises 3265.
IstruzioneLegata SqlIvaSospesaDaPagare(const Dialetto &dialetto, const DocumentoIvaSospesa &d);

// The rows of that query, read at once. Errors are raised.
std::vector<RigaIvaSospesa> IvaSospesaDaPagare(const Contesto &ctx, const DocumentoIvaSospesa &d);

} // namespace pn
