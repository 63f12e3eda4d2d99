/*
 * Answers yes-or-no questions about accounts, causals and documents from the company database, and
 * renumbers the due dates that belong to an entry. The reads put formatted values into their SQL,
 * open a recordset and judge it by whether it holds a row and by one or two of its columns. The
 * renumbering binds its values to a statement text kept per thread, so the text builder and the
 * value list must change together. Two of the reads turn a database error into a message and
 * false, while the document check and the renumbering let it reach the caller.
 */
#include "store/LettureContab.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/FiltriSql.h"

#include <QHash>
#include <QStringList>

namespace pn {

// A missing account, another value and a failed read all come back as false, so the result alone
// does not tell them apart.
bool LeggiBeneServizio(const Contesto &ctx, SinkMessaggi &msg, const QString &psGruppo,
    const QString &psMastro, const QString &psConto)
{
    bool risultato = false;
    try {
        const Utilita &u = ggUtil();
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("Select BeneServizio from Pianoconti") + QStringLiteral(" Where Gruppo = ")
                + u.FormatSql(psGruppo, tiposql::Testo) + QStringLiteral(" And Mastro = ")
                + u.FormatSql(psMastro, tiposql::Testo) + QStringLiteral(" And Conto = ")
                + u.FormatSql(psConto, tiposql::Testo),
            false, tiporecdat::Snapshot);
        if (!g.RecDatVuoto(rec))
            risultato = g.LeggiCampo(rec, QStringLiteral("BeneServizio"))
                            .toString()
                            .compare(QStringLiteral("C"), Qt::CaseInsensitive)
                == 0;
        g.ChiudiRecDat(rec);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    return risultato;
}

bool LeggiTipoCausale(const Contesto &ctx, SinkMessaggi &msg, const QString &psCausale, bool &pbNonVendita,
    bool &pbCoPartVuota, bool *pbEsiste)
{
    pbNonVendita = false;
    pbCoPartVuota = false;
    if (pbEsiste)
        *pbEsiste = false;
    try {
        const Utilita &u = ggUtil();
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("Select TipoCausale, CoPartGruppo from Causali")
                + QStringLiteral(" Where Causale = ") + u.FormatSql(psCausale, tiposql::Testo),
            false, tiporecdat::Snapshot);
        if (!g.RecDatVuoto(rec)) {
            // A Null or empty TipoCausale is not "V" either, so such a causal counts as non-sale.
            pbNonVendita = !UgualeTesto(g.LeggiCampo(rec, QStringLiteral("TipoCausale")).toString(), "V");
            pbCoPartVuota = u.Vuoto(g.LeggiCampo(rec, QStringLiteral("CoPartGruppo")));
            // A missing causal and one of type "V" both answer false; this flag is what separates
            // them.
            if (pbEsiste)
                *pbEsiste = true;
        }
        g.ChiudiRecDat(rec);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    return pbNonVendita;
}

namespace {

// The update of AggNumRegScad for one engine and shape of the protocol (prefix given or not, date
// given or not, unpaid or not), made once: a posting runs it for every entry.
const QString &sqlNumRegScad(const Dialetto &d, bool conPreProt, bool conData, bool insoluto)
{
    // Each thread has its own store, so no lock is needed. The result refers into it and a later
    // insert may invalidate it, so use or copy the text before asking for another shape.
    thread_local QHash<int, QString> fatte;
    // The flags fill the three low bits and the engine the rest, so no two shapes share a key:
    // engine value 1 with prefix and date, and no unpaid item, gives 8 + 4 + 2 = 14.
    const int chiave
        = static_cast<int>(d.motore()) * 8 + (conPreProt ? 4 : 0) + (conData ? 2 : 0) + (insoluto ? 1 : 0);
    if (auto it = fatte.constFind(chiave); it != fatte.constEnd())
        return *it;
    const QString testo = d.Segnaposto(TipoCampo::Testo, true);
    const QString intero = d.Segnaposto(TipoCampo::Intero32, true);
    // The order of these conditions fixes the order of the placeholders, which AggNumRegScad
    // follows when it lists the values.
    QStringList dove;
    dove << QStringLiteral("AnnoReg = ") + d.Segnaposto(TipoCampo::Intero16, true);
    // Without a prefix this condition has no placeholder, so the caller must then leave the prefix
    // out of its values.
    dove << (conPreProt ? QStringLiteral("PreProt = ") + testo
                        : QStringLiteral("(PreProt IS NULL OR PreProt = '')"));
    dove << QStringLiteral("NumProt = ") + intero;
    // The due dates store an empty protocol date as Null; the hand entry wrote the empty date.
    const QString segnoData = d.Segnaposto(TipoCampo::Data, true);
    dove << (conData ? QStringLiteral("DataProt = ") + segnoData
                     : QStringLiteral("(DataProt IS NULL OR DataProt = %1)").arg(segnoData));
    dove << QStringLiteral("Tipo = %1 AND GruppoScad = %1 AND MastroScad = %1 AND ContoScad = %1").arg(testo);
    // Both forms compare with one bound value, "S". The Null test is needed because in SQL a Null
    // is not matched by <>.
    dove << (insoluto ? QStringLiteral("Insoluto = %1").arg(testo)
                      : QStringLiteral("(Insoluto IS NULL OR Insoluto <> %1)").arg(testo));
    // A due date that names another registration of any archive (the staging archive's by the
    // negated number) stays that registration's. One that already names this registration (the
    // entry's own, just written) is left as it is: rewriting it would change nothing.
    QStringList diNessuno;
    // A due date numbered -12 is held by registration 12 of the archive of type "A", while one
    // numbered 12 is looked for in the other archives; the year must match as well.
    for (const DescrittoreArchivio &a : Archivi())
        diNessuno << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %1.Anno = Scadenze.AnnoReg AND "
                                    "%1.NumReg = %2Scadenze.NumReg)")
                         .arg(NomeTabellaCatalogo(a.testata),
                             UgualeTesto(a.tipoArchivio, "A") ? QStringLiteral("-") : QString());
    dove << QStringLiteral("(NumReg IS NULL OR NumReg = 0 OR (NumReg <> %1 AND %2))")
                .arg(intero, diNessuno.join(QStringLiteral(" AND ")));
    return *fatte.insert(chiave,
        QStringLiteral("UPDATE Scadenze SET NumReg = %1 WHERE %2")
            .arg(d.Segnaposto(TipoCampo::Intero32), dove.join(QStringLiteral(" AND "))));
}

} // namespace

void AggNumRegScad(const Contesto &ctx, int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt,
    const QVariant &pvDataProt, int32_t plNumReg, const ScadenzeProprie &proprie)
{
    const Utilita &u = ggUtil();
    // Without a protocol every unnumbered due date of the year would match.
    if (plNumProt <= 0 || u.Vuoto(proprie.tipo) || u.Vuoto(proprie.gruppo) || u.Vuoto(proprie.mastro)
        || u.Vuoto(proprie.conto))
        return;
    const bool conPreProt = !u.Vuoto(psPreProt);
    // Comparing this with DataVuota picks the shape of the statement. The date is bound in both
    // shapes, since the one without a date tests DataProt against it as well as for Null.
    const QDate data = u.CData(pvDataProt, true);
    // The values in the order of the statement's placeholders.
    QVariantList valori { plNumReg };
    // Appending a list adds its elements one by one, so the statement gets ten values in all, or
    // eleven with a prefix.
    valori << QVariantList { piAnnoReg };
    if (conPreProt)
        valori << QVariantList { psPreProt };
    valori << QVariantList { plNumProt };
    valori << QVariantList { data };
    valori << QVariantList { proprie.tipo, proprie.gruppo, proprie.mastro, proprie.conto };
    valori << QVariantList { QStringLiteral("S") };
    // The entry's number is bound twice: first as the new value, here to pass over rows that
    // already carry it.
    valori << QVariantList { plNumReg };
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        sqlNumRegScad(ctx.Db().dialetto(ctx.gsConnessione), conPreProt, data != DataVuota, proprie.insoluto),
        valori);
}

bool VerifDocDoppio(const Contesto &ctx, const QString &psPreDoc, const QString &psNumDoc,
    const QString &psDataDoc, const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    const Utilita &u = ggUtil();
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select * from MovPnDett") + QStringLiteral(" Where ")
            + TestoUgualeOVuoto(QStringLiteral("PreDoc"), psPreDoc) + QStringLiteral(" And NumDoc = ")
            + u.FormatSql(psNumDoc, tiposql::Testo) + QStringLiteral(" And dataDoc = ")
            + u.FormatSql(u.CData(psDataDoc, true), tiposql::Data) + QStringLiteral(" And GruppoPartita = ")
            + u.FormatSql(psGruppo, tiposql::Testo) + QStringLiteral(" And MastroPartita = ")
            + u.FormatSql(psMastro, tiposql::Testo) + QStringLiteral(" And ContoPartita = ")
            + u.FormatSql(psConto, tiposql::Testo) + QStringLiteral(" And MovPnDett.RigReg = 1"),
        false, tiporecdat::Dynaset);
    const bool trovato = !g.RecDatVuoto(rec);
    g.ChiudiRecDat(rec);
    return trovato;
}

bool LeggiBeneServizio(const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return LeggiBeneServizio(gContesto(), MessaggiProgramma(), psGruppo, psMastro, psConto);
}

bool LeggiTipoCausale(const QString &psCausale, bool &pbNonVendita, bool &pbCoPartVuota)
{
    return LeggiTipoCausale(gContesto(), MessaggiProgramma(), psCausale, pbNonVendita, pbCoPartVuota);
}

void AggNumRegScad(int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt, const QVariant &pvDataProt,
    int32_t plNumReg, const ScadenzeProprie &proprie)
{
    AggNumRegScad(gContesto(), piAnnoReg, psPreProt, plNumProt, pvDataProt, plNumReg, proprie);
}

bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return VerifDocDoppio(gContesto(), psPreDoc, psNumDoc, psDataDoc, psGruppo, psMastro, psConto);
}

} // namespace pn
