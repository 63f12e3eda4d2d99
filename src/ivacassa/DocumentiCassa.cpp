/*
 * Writes invoices and credit notes into the header table of the cash ledger, and finds the
 * activity tied to a VAT register. InsDocCassa reads the registration and then splits: an invoice
 * becomes a new row whose identifier is drawn inside the INSERT itself, while a credit note
 * changes ImpNotaVar on the row of the invoice it corrects and has that document settled again.
 * The identifier written is left in run.docScrittoNellaUnita, which is cleared at the start so
 * that a refusal leaves none. When piSoloVerifica is not zero, it returns before adding or
 * changing the document's row.
 */
#include "ivacassa/DocumentiCassa.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "ivacassa/CercaDocCassa.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"

namespace pn {

namespace {

// Where a simulation starts numbering its own documents. It fits int32_t, whose highest value is
// 2147483647, and leaves more than 1.1 billion numbers above it.
constexpr int32_t kPrimoSimulato = 1000000000;

QVariant Intero(int64_t v)
{
    // On some platforms int64_t is long, for which the QVariant constructors are ambiguous; the
    // cast settles the type.
    return QVariant(static_cast<qlonglong>(v));
}

// A text of the selection as it is bound: a missing one as '', as its literal was.
QVariant TestoLegato(const QVariant &v)
{
    const QString t = v.toString();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace

QDate DataSaldoDocumento(const QDate &dataDoc)
{
    // The document's date moved on by a year: 15/03/2023 gives 15/03/2024. The date has to be
    // valid, since an invalid QDate yields 0 for its parts. For 29/02/2024 the parts passed are
    // 29, 2 and 2025, so the outcome rests on how CreaData treats a day its month lacks.
    return ggUtil().CreaData(dataDoc.day(), dataDoc.month(), dataDoc.year() + 1);
}

namespace {

// The next identifier of the run's documents as a statement reads it: the highest plus one, the
// first of the numbering when there is none (or the highest is 0). A simulation with argument 1
// numbers its own documents apart from the copies of real ones. The figures are the program's
// own constants.
QString ProssimoIdentifSql(const ContestoIvaCassa &run)
{
    // With 41 as the highest identifier the next is 42, and an empty table gives 1. When miSimulaz
    // is 1 only identifiers from 1000000000 up are looked at: a copied document 41 does not count,
    // the first new one gets 1000000000 and the second 1000000001.
    const bool aParte = run.miSimulaz == 1;
    return QStringLiteral("SELECT CASE WHEN COALESCE(MAX(Identif), 0) = 0 THEN %1 ELSE MAX(Identif) + 1 END "
                          "FROM %2%3")
        .arg(QString::number(aParte ? kPrimoSimulato : 1), run.msTabCassaTes,
            aParte ? QStringLiteral(" WHERE Identif >= %1").arg(kPrimoSimulato) : QString());
}

} // namespace

int32_t NuovoIdentifCassa(ContestoIvaCassa &run)
{
    const Contesto &ctx = run.ctx;
    // The number is read, not reserved: it is taken only once a row carrying it is written.
    // InsDocCassa does without this call and puts the same query into its INSERT. An aggregate
    // without GROUP BY gives one row even on an empty table, so the 1 below is a mere fallback.
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione, ProssimoIdentifSql(run));
    return q.next() ? ggUtil().CLungo(q.value(0)) : 1;
}

namespace {

// Line 1 of the registration, for the document's total in the management currency, as the VAT
// detail is.
std::optional<Valuta> LeggiRigaUno(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT Importo FROM MovPnDett WHERE MovPnDett.Anno = ? AND MovPnDett.NumReg = "
                       "? AND MovPnDett.RigReg = 1"),
        { Intero(anno), Intero(numReg) });
    // A missing line is kept apart from an amount of zero: the first makes InsDocCassa refuse the
    // document, the second is booked as it is.
    if (!q.next())
        return std::nullopt;
    return ggUtil().CValuta(q.value(0));
}

} // namespace

// True when the document was written or, in a check-only call, when nothing stood in the way.
// plIdentif receives the new document for an invoice and the corrected one for a credit note; a
// check-only call on an invoice leaves it as it was, and pdImporto is left alone by every
// check-only call.
bool InsDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const CampiRiga &riga,
    int32_t &plIdentif, Valuta &pdImporto, int16_t piAnnoIva, int16_t piPeriodoIva, int16_t piSoloVerifica,
    const std::optional<Valuta> *importoRigaUno)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    QString tipo, riferimento, recDoc;
    auto campo = [&](const char *nome) { return riga.LeggiCampo(QString::fromLatin1(nome)); };
    auto testo = [&](const char *nome) { return campo(nome).toString(); };
    // Does not close recDoc, unlike the closure of the same name in ContrDecontDocCassa: the
    // credit note branch has to close it before calling here.
    auto rifiuta = [&](const QString &perche) {
        psMsgErr += ACapo + QStringLiteral(" Impossibile inserire ") + tipo + u' ' + riferimento + perche;
        return false;
    };
    run.docScrittoNellaUnita = -1;
    try {
        const bool nota = UgualeRidotto(testo("Causali.NotaVar"), QStringLiteral("S"));
        tipo = nota ? QStringLiteral("Nota di variazione") : QStringLiteral("Fattura");
        const QDate dataDoc = u.CData(campo("MovPnTes.DataDoc"));
        riferimento = testo("MovPnTes.PreDoc") + u' ' + testo("MovPnTes.NumDoc") + u' ' + DataTesto(dataDoc);
        const int16_t anno = u.CIntero(campo("MovPnTes.Anno"));
        const int32_t numReg = u.CLungo(campo("MovPnTes.NumReg"));

        if (piSoloVerifica == 0) {
            const std::optional<Valuta> uno
                = importoRigaUno ? *importoRigaUno : LeggiRigaUno(ctx, anno, numReg);
            if (!uno)
                return rifiuta(QStringLiteral(" perchè manca la riga 1 della registrazione"));
            pdImporto = *uno;
        }

        if (nota) {
            ChiaveDocCassa orig;
            orig.preDoc = testo("MovPnTes.PreDocOrig");
            orig.numDoc = testo("MovPnTes.NumDocOrig");
            orig.dataDoc = u.CData(campo("MovPnTes.DataDocOrig"), true);
            orig.gruppo = testo("MovPnIva.GruppoPartita");
            orig.mastro = testo("MovPnIva.MastroPartita");
            orig.conto = testo("MovPnIva.ContoPartita");
            plIdentif = -1;
            // Without the date of the original invoice no search is made, and plIdentif stays at
            // -1 and leads to the same refusal as a document that was not found.
            if (orig.dataDoc != DataVuota) {
                int16_t nessuna = 0;
                plIdentif = CercaDocCassa(run, pgRecDat, recDoc, orig, nessuna, false);
            }
            if (plIdentif == -1) {
                pgRecDat.ChiudiRecDat(recDoc);
                return rifiuta(
                    QStringLiteral(" perchè la registrazione della fattura a cui si riferisce non è "
                                   "aggiornata"));
            }
            // Checked with the run's own direction: taking a note out looks at later operations only.
            QString reg, motivo;
            // The recompute flag is tested after the call, so ContrSeqOperaz runs in a recompute
            // as well; its answer then just does not refuse the note.
            if (ContrSeqOperaz(run, pgRecDat, recDoc, u.CData(campo("MovPnTes.DataReg"), true), numReg, reg,
                    motivo, run.msSegno, false)
                && !run.mbRicalcolo) {
                pgRecDat.ChiudiRecDat(recDoc);
                return rifiuta(
                    QStringLiteral(" perchè esiste operazione (registrazione: %1) %2").arg(reg, motivo));
            }
            if (piSoloVerifica != 0) {
                pgRecDat.ChiudiRecDat(recDoc);
                return true;
            }
            const QString t = run.msTabCassaTes + u'.';
            // A note whose main sign equals the document's adds to ImpNotaVar, one with the other
            // sign takes away. Starting from 0.00, a note of 100.00 leads to 100.00 in the first
            // case and to -100.00 in the second.
            const bool stessoSegno = UgualeRidotto(testo("Causali.SegnoPrinc"),
                pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("SegnoPrinc")).toString());
            const Valuta prima = u.CValuta(pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("ImpNotaVar")));
            const Valuta dopo = u.Arrotonda(
                stessoSegno ? prima + pdImporto : prima - pdImporto, u"A", 1, -run.giNumDecMonDitta);
            // The new total is stored first, because the settlement that follows works on the row
            // recDoc stands on.
            pgRecDat.ModificaRec(recDoc);
            pgRecDat.ScriviCampo(recDoc, QStringLiteral("ImpNotaVar"), QVariant::fromValue(dopo));
            pgRecDat.AggiornaRec(recDoc);
            // The dates come from the registration in hand, the register type from the document.
            // On false the settlement has already added its own line, so rifiuta is not used. The
            // change to ImpNotaVar has been made by then and goes away only if the caller rolls
            // the unit back.
            const bool fatto = run.AggSaldoDocCassa(psMsgErr, pgRecDat, recDoc,
                u.CData(campo("PianoConti.DataProcConcDa")), u.CData(campo("PianoConti.DataProcConcA")),
                pgRecDat.LeggiCampo(recDoc, t + QStringLiteral("TipoReg")).toString());
            pgRecDat.ChiudiRecDat(recDoc);
            if (fatto)
                run.docScrittoNellaUnita = plIdentif;
            return fatto;
        }

        // A check-only call accepts an invoice here: a missing date or a document already present
        // comes to light only in a real write.
        if (piSoloVerifica != 0)
            return true;
        // Without its date a document would have no deadline.
        if (!dataDoc.isValid() || dataDoc == DataVuota)
            return rifiuta(QStringLiteral(" perchè manca la data del documento"));
        const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
        const QString data = d.Segnaposto(TipoCampo::Data);
        // Nineteen columns but seventeen bound values: Saldato starts as the literal 'N' and
        // Identif comes from the subquery. The values below must keep the order of the list.
        const QString insert
            = QStringLiteral(
                "INSERT INTO %1 (PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, ContoPartita, "
                "AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, AnnoIva, "
                "PeriodoIva, PreProt, NumProt, DataProt, Identif) VALUES (?, ?, %2, ?, ?, ?, ?, ?, %2, %3, "
                "'N', ?, ?, ?, ?, ?, ?, %2, (%4))")
                  .arg(run.msTabCassaTes, data, d.Segnaposto(TipoCampo::Importo), ProssimoIdentifSql(run));
        // LeggiCampoNull tells a missing protocol number or date from a zero or empty one; a typed
        // null is then bound, so the column stays NULL.
        const QVariant numProt = riga.LeggiCampoNull(QStringLiteral("MovPnTes.NumProt"));
        const QVariant dataProt = riga.LeggiCampoNull(QStringLiteral("MovPnTes.DataProt"));
        const QVariantList valori { TestoLegato(campo("MovPnTes.PreDoc")),
            TestoLegato(campo("MovPnTes.NumDoc")), dataDoc, TestoLegato(campo("MovPnIva.GruppoPartita")),
            TestoLegato(campo("MovPnIva.MastroPartita")), TestoLegato(campo("MovPnIva.ContoPartita")),
            Intero(anno), Intero(numReg), DataSaldoDocumento(dataDoc), QVariant::fromValue(pdImporto),
            TestoLegato(campo("Causali.SegnoPrinc")), TestoLegato(campo("Causali.TipoReg")),
            Intero(piAnnoIva), Intero(piPeriodoIva), TestoLegato(campo("MovPnTes.PreProt")),
            numProt.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : Intero(u.CLungo(numProt)),
            dataProt.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(u.CData(dataProt, true)) };
        // The identifier is drawn by the write itself and given back by it: one round trip. The
        // document's key is unique, and so is the identifier: a second copy of the document, or an
        // identifier another station has just taken, adds no row.
        const QList<QVariantList> scritti = ctx.Db().ScriviRestituendo(ctx.gsConnessione,
            d.InserisciSenzaDoppioni(insert) + QStringLiteral(" RETURNING Identif"), valori);
        // No row given back stands for either clash, on the document's key or on the identifier,
        // and both are refused with the same text.
        if (scritti.size() != 1)
            return rifiuta(QStringLiteral(" perchè già esistente: registrazione non aggiornata"));
        plIdentif = u.CLungo(scritti.front().value(0));
        run.docScrittoNellaUnita = plIdentif;
        return true;
    } catch (const ErroreVb &e) {
        // An error in the credit note branch can come while recDoc is still open, so it is closed
        // here before the line is written.
        pgRecDat.ChiudiRecDat(recDoc);
        psMsgErr += ACapo + QStringLiteral(" Impossibile inserire ") + tipo + u' ' + riferimento
            + QStringLiteral(": errore (") + QString::number(e.numero) + QStringLiteral(") - ")
            + e.descrizione;
        return false;
    }
}

// Tries the year asked for and then the two after it, the first register found winning: for 2022
// it looks at 2022, 2023 and 2024. A register without an activity ends the search with an empty
// text, the same answer as no register at all. A database error is shown through msg and not
// raised, and also gives an empty text, so the caller cannot tell the three apart.
QString LeggiAttivitaLibroIva(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    try {
        for (int scarto = 0; scarto <= 2; ++scarto) {
            const QString testo = ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
            Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
                QStringLiteral("SELECT LibriIva.Attivita FROM LibriIva WHERE LibriIva.Anno = ? AND "
                               "LibriIva.TipoReg = %1 AND LibriIva.Pref = %1")
                    .arg(testo),
                { Intero(piAnno + scarto), TestoLegato(psTipoReg), TestoLegato(psPref) });
            if (q.next())
                return q.value(0).isNull() ? QString() : q.value(0).toString();
        }
    } catch (const ErroreVb &e) {
        MostraMessaggio(msg,
            QStringLiteral("Errore durante la ricerca del codice attivita abbinato al libro iva: errore ")
                + QString::number(ggUtil().NumeroErrore(e.numero)));
    }
    return {};
}

} // namespace pn
