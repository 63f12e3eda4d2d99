// The working VAT rows an invoice entry gets at commit: one document row for "CV", one row per
// line with a VAT code, or one row per code of the summary; credit notes negated; the old rows
// replaced; a row the database does not write fails the commit and leaves the old rows. On both
// engines.

#include "iva/RigheIvaApp.h"
#include "iva/DatiIva.h"
#include "iva/DetentoreProva.h"
#include "iva/RiepilogoIva.h"
#include "iva/RigheLavoroIva.h"

#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// Checks which VAT rows an invoice entry gets, first through two plain tables of cases for the row
// mode and for credit notes, then against a database. A database test fills the working lines with
// riga, the in-memory summary with codice, or both, calls crea, and compares the table read back
// by righeIva as text. The helpers share the entry m, the scripted messages and the summary, so a
// test must change these before it calls crea. Calling crea again in the same test is how the
// replacement of earlier rows, and their survival after a failure, are checked.
struct CasoModo
{
    const char *tipoContabilita, *tipoCausale, *regimeMargine, *noAccorri;
    ModoRigheIva atteso;
};

TEST(ModoRigheIva, IlPrimoModoCheSiApplica)
{
    // The cases fix the precedence. CV gives the document row even when ledger, margin and
    // noAccorri would all ask for rows per line. After it, ledger S or margin S gives one row per
    // line, and noAccorri does so for causal C but not for V. The lower-case values expect letter
    // case to be ignored.
    const CasoModo casi[] = {
        { "G", "V", "N", "N", ModoRigheIva::PerCodice },
        { "g", "A", "", "", ModoRigheIva::PerCodice },
        { "G", "C", "N", "N", ModoRigheIva::PerCodice },
        { "G", "C", "N", "s", ModoRigheIva::PerRiga },
        { "G", "V", "N", "S", ModoRigheIva::PerCodice },
        { "G", "V", "s", "N", ModoRigheIva::PerRiga },
        { "S", "V", "N", "N", ModoRigheIva::PerRiga },
        { "S", "A", "N", "N", ModoRigheIva::PerRiga },
        { "S", "CV", "S", "S", ModoRigheIva::Documento },
        { "G", "cv", "N", "N", ModoRigheIva::Documento },
    };
    for (const CasoModo &c : casi) {
        const RegolaRigheIva r { T(c.tipoContabilita), T(c.tipoCausale), T(c.regimeMargine), T(c.noAccorri) };
        EXPECT_EQ(ModoDelleRigheIva(r), c.atteso)
            << c.tipoContabilita << ' ' << c.tipoCausale << ' ' << c.regimeMargine << ' ' << c.noAccorri;
    }
}

struct CasoNota
{
    const char *tipoCausale, *segnoPrinc;
    bool nota;
};

TEST(ModoRigheIva, NoteDiCredito)
{
    // A sale (V, VS) is a credit note on side A and a purchase (A, AS) on side D. IS, PS and CV
    // are listed on both sides because neither may make them one.
    const CasoNota casi[] = {
        { "V", "A", true },
        { "VS", "A", true },
        { "v", "a", true },
        { "A", "D", true },
        { "AS", "D", true },
        { "V", "D", false },
        { "VS", "D", false },
        { "A", "A", false },
        { "AS", "A", false },
        { "IS", "A", false },
        { "IS", "D", false },
        { "PS", "A", false },
        { "PS", "D", false },
        { "C", "A", false },
        { "CV", "A", false },
        { "CV", "D", false },
    };
    for (const CasoNota &c : casi)
        EXPECT_EQ(NotaDiCreditoIva(T(c.tipoCausale), T(c.segnoPrinc)), c.nota)
            << c.tipoCausale << ' ' << c.segnoPrinc;
}

class RigheIva : public DbProva
{
protected:
    // The base setup comes first because the writes below need its database. The supplier's line
    // is written last, since its table and key come from m.mov. Ledger G with both flags at N
    // leads to one row per code, so a test wanting another mode has to change m.
    void SetUp() override
    {
        DbProva::SetUp();
        ScriviRiferimentiIva([this](const QString &sql) { esegui(sql); });
        m.mov = MovimentoAcquisti();
        m.osFilePNIvaApp = T("MovPnIvaApp");
        m.osSegnoPrinc = T("A");
        m.osTipoContabilita = T("G");
        m.osRegimeMargine = T("N");
        m.msNoAccorri = T("N");
        m.oiTipoConto = 2;
        m.osClieForn = T("02-01-201");
        ScriviRigaFornitore([this](const QString &sql) { esegui(sql); }, m.mov);
    }

    void riga(int32_t rig, const char *iva, const char *imponibile, const char *conto = "002")
    {
        ScriviRigaLavoroIva([this](const QString &sql) { esegui(sql); }, m.mov,
            RigaCalcolata(ctx, m.mov, rig, T(iva), V(imponibile), T(conto)));
    }

    // A code of the summary from its totals, as the rebuild adds it.
    void codice(const char *iva, const char *imponibile, const char *impostaRighe,
        const char *forzatura = "N", const char *ventilazione = "0")
    {
        // Rate, type and non-deductible share come from the reference data of the code, so a test
        // cannot contradict them by accident. Each total is passed twice, which keeps the amounts
        // of both currencies equal.
        const CodiceProva &c = CodiceDi(T(iva));
        riepilogo.AddIvaApp(T(iva), V(imponibile), V(imponibile), V(impostaRighe), V(impostaRighe),
            T(forzatura), c.aliquota, T(c.tipoIva), c.percNonDetr, false, V(ventilazione), T(c.esclBollato),
            false, T(c.revCharge));
    }

    // The entry's VAT rows: number, code, account and the nine amounts, in row order.
    QStringList righeIva(int32_t numReg = 1)
    {
        const Utilita &u = ggUtil();
        GestRecDat rs;
        const QString k = rs.ApriRecDat(conn, chiave, {},
            QStringLiteral("SELECT * FROM MovPnIvaApp WHERE Anno = 2026 AND NumReg = %1 ORDER BY RigaIva")
                .arg(numReg),
            false, tiporecdat::Snapshot);
        QStringList righe;
        // Emptiness is tested before the end of the recordset, so an entry with no rows gives an
        // empty list.
        for (; !rs.RecDatVuoto(k) && !rs.FineRecDat(k); rs.ProssimoRec(k)) {
            QStringList campi;
            for (const char *c :
                { "RigaIva", "Iva", "TipoPartita", "GruppoPartita", "MastroPartita", "ContoPartita" })
                campi << rs.LeggiCampo(k, QLatin1String(c)).toString();
            // Amounts go through CValuta and testoSql so that both engines give the same text
            // whatever number type the driver returns: 1.264,00 reads back as 1264 and 10,03 as
            // 10.03.
            for (const char *c : { "ImponibileMon", "Imponibile", "ImpostaMon", "Imposta", "ImpostaNDMon",
                     "ImpostaND", "ImponibileNDMon", "ImponibileND", "ImpVentilazione" })
                campi << u.CValuta(rs.LeggiCampo(k, QLatin1String(c))).testoSql();
            righe << campi.join(u'|');
        }
        return righe;
    }

    // As the close runs it: in the editor's unit that found the entry's lock this program's.
    bool crea()
    {
        // The summary is read at each call, so a code added, changed or removed between two calls
        // shows in the rows of the second. Messages go to the sink handed to the lambda.
        return ComeDetentore(
            ctx, msg, [&](SinkMessaggi &s) { return AggIvaApp(ctx, s, m, riepilogo.mcRiepIva); });
    }

    MovimentoRigheIva m;
    MessaggiScriptati msg;
    // Built on an entry of its own, not on m.mov: a causal that a test sets in m.mov does not
    // reach the summary. It must stay declared after msg, which its constructor receives.
    RiepilogoIva riepilogo { ctx, msg, MovimentoAcquisti() };
};

TEST_P(RigheIva, CorrispettiviUnaSolaRigaDelDocumento)
{
    riga(2, "22", "1000,00");
    riga(3, "IND50", "200,00");
    codice("22", "1000", "220");
    codice("IND50", "200", "44");
    m.mov.osTipoCausale = T("CV");
    // 1000 + 200 taxable and 220 + 44 tax make 1264. The lines and the summary are filled only to
    // show that neither adds a row; the whole total goes into the taxable amounts, with no code
    // and no tax.
    m.totDocumMon = V("1.264,00");
    m.totDocum = V("1.264,00");
    // Neither ledger nor side may matter here. Side D must not negate the row either, as CV is
    // never a credit note, and four runs in a row must still leave one row.
    for (const char *contabilita : { "G", "S" }) {
        for (const char *segno : { "A", "D" }) {
            m.osTipoContabilita = T(contabilita);
            m.osSegnoPrinc = T(segno);
            ASSERT_TRUE(crea());
            EXPECT_EQ(righeIva(), QStringList { T("1||2|02|01|201|1264|1264|0|0|0|0|0|0|0") })
                << contabilita << ' ' << segno;
        }
    }
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(RigheIva, PerRigaSoloLeRigheConCodiceNumerateDiSeguito)
{
    m.osTipoContabilita = T("S");
    riga(2, "22", "100,00", "001"); // on a ventilation account
    riga(3, "", "50,00");
    riga(4, "IND40", "10,03");
    codice("22", "100", "22"); // the summary plays no part
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(),
        (QStringList { T("1|22|2|02|01|201|100|100|22|22|0|0|0|0|122"),
            T("2|IND40|2|02|01|201|10.03|10.03|2.21|2.21|0.88|0.88|4.01|4.01|0") }));

    // the same purchase as a credit note: every amount negated, the ventilation too
    m.osSegnoPrinc = T("D");
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(),
        (QStringList { T("1|22|2|02|01|201|-100|-100|-22|-22|0|0|0|0|-122"),
            T("2|IND40|2|02|01|201|-10.03|-10.03|-2.21|-2.21|-0.88|-0.88|-4.01|-4.01|0") }));
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(RigheIva, PerRigaSenzaImpostaIndetraibileNessunImponibileIndetraibile)
{
    // With the ledger still G, it is this flag together with causal C that selects one row per
    // line.
    m.msNoAccorri = T("S");
    m.mov.osTipoCausale = T("C");
    RigaLavoroIva r = RigaCalcolata(ctx, m.mov, 2, T("IND50"), V("10,00"));
    // A zero, not a NULL. IND50 would make 5,00 of the 10,00 non-deductible, but with no
    // non-deductible tax on the line that taxable share must stay zero as well.
    r.campi.ImpostaIndetrMon = Valuta();
    r.campi.ImpostaIndetr = Valuta();
    ScriviRigaLavoroIva([this](const QString &sql) { esegui(sql); }, m.mov, r);
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(), QStringList { T("1|IND50|2|02|01|201|10|10|2.2|2.2|0|0|0|0|0") });
}

TEST_P(RigheIva, PerCodiceForzatoENonForzato)
{
    // Not forced, the tax is worked out again on the total: 22 % of 20,06 = 4,4132, so 4,41 and
    // not the 4,42 of the lines. The forced code below keeps 4,42, half of which is 2,21. The
    // ventilation is carried over as given.
    codice("22", "20,06", "4,42", "N", "24,48");
    codice("IND50", "20,06", "4,42", "S");
    codice("IND40", "100", "22"); // excluded from the stamp duty: no non-deductible amounts
    codice("ES", "0", "0"); // all zero, still a row
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(),
        (QStringList { T("1|22|2|02|01|201|20.06|20.06|4.41|4.41|0|0|0|0|24.48"),
            T("2|IND50|2|02|01|201|20.06|20.06|4.42|4.42|2.21|2.21|10.03|10.03|0"),
            T("3|IND40|2|02|01|201|100|100|22|22|0|0|0|0|0"), T("4|ES|2|02|01|201|0|0|0|0|0|0|0|0|0") }));
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(RigheIva, PerCodiceIlNonDetraibileSegueLaForzatura)
{
    // the lines' tax 4,42 against 4,41 recomputed on the total: 40 % of each rounds apart
    esegui(T("UPDATE TabIva SET EsclBollato = 'N' WHERE Iva = 'IND40'"));
    // Added directly because codice would take the stamp duty exclusion from the test data, while
    // this test needs N, in step with the table updated above.
    riepilogo.AddIvaApp(T("IND40"), V("20,06"), V("20,06"), V("4,42"), V("4,42"), T("N"), 22, T("1"), 40,
        false, Valuta(), T("N"), false, T("N"));
    // 40 % of 4,41 is 1,764, so 1,76, while 40 % of 4,42 is 1,768, so 1,77. The taxable share, 40
    // % of 20,06 = 8,024, is 8,02 both times.
    ASSERT_TRUE(crea());
    EXPECT_EQ(
        righeIva(), QStringList { T("1|IND40|2|02|01|201|20.06|20.06|4.41|4.41|1.76|1.76|8.02|8.02|0") });

    // Trova leads to the stored record, so the flag is changed in place and the next commit sees
    // it. The lower-case letter must count as forced too.
    riepilogo.mcRiepIva.Trova(T("IND40"))->osForzatura = T("s");
    ASSERT_TRUE(crea());
    EXPECT_EQ(
        righeIva(), QStringList { T("1|IND40|2|02|01|201|20.06|20.06|4.42|4.42|1.77|1.77|8.02|8.02|0") });
}

struct CasoSegno
{
    const char *tipoCausale, *segnoPrinc;
    bool negata;
};

TEST_P(RigheIva, PerCodiceLeNoteDiCreditoNegate)
{
    // The summary is filled once for all the cases. A commit that negated it in place, and not
    // just the rows, would turn the sign of the next case.
    codice("IND50", "100", "22", "N", "122");
    const CasoSegno casi[] = {
        { "V", "A", true },
        { "VS", "A", true },
        { "A", "D", true },
        { "AS", "D", true },
        { "V", "D", false },
        { "A", "A", false },
        { "IS", "A", false },
        { "PS", "D", false },
    };
    for (const CasoSegno &c : casi) {
        m.mov.osTipoCausale = T(c.tipoCausale);
        m.osSegnoPrinc = T(c.segnoPrinc);
        ASSERT_TRUE(crea());
        EXPECT_EQ(righeIva(),
            QStringList { c.negata ? T("1|IND50|2|02|01|201|-100|-100|-22|-22|-11|-11|-50|-50|-122")
                                   : T("1|IND50|2|02|01|201|100|100|22|22|11|11|50|50|122") })
            << c.tipoCausale << ' ' << c.segnoPrinc;
    }
}

TEST_P(RigheIva, UnSecondoCommitRifaLeStesseRighe)
{
    codice("22", "100", "22");
    codice("IND50", "100", "22");
    ASSERT_TRUE(crea());
    const QStringList prima = righeIva();
    ASSERT_EQ(prima.size(), 2);
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(), prima);

    // With the first code gone, IND50 moves from row 2 to row 1. An old row 2 left behind would
    // show up in the comparison.
    riepilogo.mcRiepIva.Rimuovi(T("22"));
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(), QStringList { T("1|IND50|2|02|01|201|100|100|22|22|11|11|50|50|0") });
}

TEST_P(RigheIva, RiepilogoVuotoCancellaLeRigheDelSoloMovimento)
{
    // Two rows each for entries 1 and 2. The commit is for entry 1 only, so a delete that missed
    // the entry number in its condition would empty entry 2 as well.
    for (int numReg : { 1, 2 })
        for (int rigaIva : { 1, 2 })
            esegui(QStringLiteral(
                "INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, ImponibileMon, Imponibile) "
                "VALUES (2026, %1, %2, '22', 10, 10)")
                       .arg(numReg)
                       .arg(rigaIva));
    ASSERT_TRUE(crea());
    EXPECT_TRUE(righeIva().isEmpty());
    EXPECT_EQ(righeIva(2).size(), 2);
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(RigheIva, SenzaClienteOFornitoreIContiVuoti)
{
    // Without a customer or supplier the three account parts read back empty, while the account
    // type is still written. NULL and an empty text look the same here, as both are read as text.
    m.osClieForn.clear();
    m.oiTipoConto = 3;
    codice("22", "100", "22");
    ASSERT_TRUE(crea());
    EXPECT_EQ(righeIva(), QStringList { T("1|22|3||||100|100|22|22|0|0|0|0|0") });
}

// A trigger that makes the database skip (or refuse) the second VAT row of every entry.
void SecondaRigaScartata(bool suServer, bool conErrore, const std::function<void(const QString &)> &esegui)
{
    // PostgreSQL needs the trigger's body in a function of its own. Returning NULL from a BEFORE
    // trigger drops the row without an error; RAISE EXCEPTION makes the statement fail.
    if (suServer) {
        esegui(QStringLiteral(
            "CREATE FUNCTION SecondaRiga() RETURNS trigger AS $$ BEGIN IF NEW.RigaIva = 2 THEN %1; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                   .arg(conErrore ? T("RAISE EXCEPTION 'riga rifiutata'") : T("RETURN NULL")));
        esegui(T("CREATE TRIGGER SecondaRiga BEFORE INSERT ON MovPnIvaApp FOR EACH ROW EXECUTE FUNCTION "
                 "SecondaRiga()"));
    } else {
        // SQLite has the same two outcomes in RAISE: IGNORE abandons the insert silently, ABORT
        // fails the statement with the given text.
        esegui(QStringLiteral(
            "CREATE TRIGGER SecondaRiga BEFORE INSERT ON MovPnIvaApp WHEN NEW.RigaIva = 2 BEGIN "
            "SELECT RAISE(%1); END")
                   .arg(conErrore ? T("ABORT, 'riga rifiutata'") : T("IGNORE")));
    }
}

TEST_P(RigheIva, UnaRigaNonScrittaFallisceELasciaLeRighePrecedenti)
{
    codice("22", "100", "22");
    ASSERT_TRUE(crea());
    const QStringList prima = righeIva();
    // Installed after the first commit, so that the rows to be kept are already in the table.
    SecondaRigaScartata(suServer(), false, [this](const QString &sql) { esegui(sql); });

    // IND50 becomes row 2, the one the trigger drops. IND40 would be row 3, which the trigger lets
    // through, so the final comparison also shows that nothing written after the loss remains.
    codice("IND50", "100", "22");
    codice("IND40", "100", "22");
    EXPECT_FALSE(crea());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(
        msg.Ultimo().testo().startsWith(T("Riga Iva non inserita\r\nINSERT INTO MovPnIvaApp(Anno, NumReg, "
                                          "RigaIva, Iva, TipoPartita, GruppoPartita, MastroPartita, "),
            Qt::CaseInsensitive))
        << msg.Ultimo().testo().toStdString();
    // The message ends with the values of the lost row: entry 1, row 2, then half of the 22 tax
    // and half of the 100 taxable amount as non-deductible.
    EXPECT_TRUE(msg.Ultimo().testo().endsWith(
        T(" VALUES (2026,1,2,'IND50','2','02','01','201',100,100,22,22,11,11,50,"
          "50,0)")))
        << msg.Ultimo().testo().toStdString();
    EXPECT_EQ(righeIva(), prima);
}

TEST_P(RigheIva, UnErroreLasciaLeRighePrecedenti)
{
    codice("22", "100", "22");
    ASSERT_TRUE(crea());
    const QStringList prima = righeIva();
    SecondaRigaScartata(suServer(), true, [this](const QString &sql) { esegui(sql); });

    codice("IND50", "100", "22");
    EXPECT_FALSE(crea());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    // Here the database itself raises an error, so the text is that of the error and not the one
    // for a row silently not inserted. It must still be told once only.
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(T("Errore("))) << msg.Ultimo().testo().toStdString();
    EXPECT_EQ(righeIva(), prima);
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheIva, PN_MOTORI_DB);

} // namespace
