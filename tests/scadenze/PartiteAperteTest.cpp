// Open items of a customer account on both engines: which documents are listed and in what order,
// with and without prefixes, under the currency filter, through the scratch copy; the amount a
// chosen row brings into the line.

#include "scadenze/PartiteAperte.h"

#include "contesto/Messaggi.h"
#include "kit/ui/ModelloLista.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "righe/PartiteRiga.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QDate>
#include <functional>
#include <optional>

using namespace pn;
using namespace pn::test;

namespace {

const QString Etichetta1 = QStringLiteral("Part~operatore~POSTAZIONE1~frmPNDettDivN");
const QString Etichetta2 = QStringLiteral("Part~operatore~POSTAZIONE2~frmPNDettDivN");

class PartiteAperte : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        esegui(QStringLiteral(
            "INSERT INTO Causali (Causale, Descrizione, TipoPartita) VALUES "
            "('FV', 'Fattura vendita', '1'), ('RI', 'Riscossione', '2'), ('XX', 'Storno', '0')"));
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES "
                              "('05', '01', '001', 'Rossi Spa', '3'), ('01', '02', '001', 'Banca', '1')"));
        // FT 1 of 10/01: invoiced 1.220, collected 500: open by 720.
        movimento(1, "2026-01-10", "FV", "FT", "1", "2026-01-10", "D", "1220");
        movimento(5, "2026-02-10", "RI", "FT", "1", "2026-01-10", "A", "500");
        // FT 2 of 12/01: settled in full.
        movimento(2, "2026-01-12", "FV", "FT", "2", "2026-01-12", "D", "300");
        movimento(6, "2026-02-12", "RI", "FT", "2", "2026-01-12", "A", "300");
        // FT 4 of 20/01: the invoice line closed by hand still counts in the balance (200 - 150).
        movimento(4, "2026-01-20", "FV", "FT", "4", "2026-01-20", "D", "200", nullptr, "C");
        movimento(8, "2026-02-20", "RI", "FT", "4", "2026-01-20", "A", "150");
        // A line of a causal outside open items is neither listed nor counted.
        movimento(9, "2026-02-21", "XX", "FT", "1", "2026-01-10", "D", "1000");
        // Number 10 of 20/01 under two prefixes: open each, balanced together.
        movimento(10, "2026-01-20", "FV", "A", "10", "2026-01-20", "D", "100");
        movimento(11, "2026-01-21", "RI", "B", "10", "2026-01-20", "A", "100");
        // FT 6 of 25/01 in dollars: 110 dollars are 100 euro.
        movimento(12, "2026-01-25", "FV", "FT", "6", "2026-01-25", "D", "110", "100", nullptr, "USD");
        // FT 5 of 28/01: a collection in advance of 1.200.
        movimento(13, "2026-01-28", "RI", "FT", "5", "2026-01-28", "A", "1200");
        // The header's own copy of an entry in the scratch table stays whatever the list does.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettTmp (Utente, Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita) VALUES ('operatore~POSTAZIONE1~frmPNTestN', 2026, 1, "
            "1, '3', '05', '01', '001')"));
    }

    void movimento(int numReg, const char *dataReg, const char *causale, const char *preDoc,
        const char *numDoc, const char *dataDoc, const char *lato, const char *importoMon,
        const char *importo = nullptr, const char *chiusa = nullptr, const char *moneta = "Euro")
    {
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, DescrAgg) "
                           "VALUES (2026, %1, '%2', '%3', '%4', %5, 'testata %1')")
                .arg(numReg)
                .arg(QLatin1String(dataReg), QLatin1String(causale), QLatin1String(moneta),
                    QLatin1String(QByteArray(moneta) == "USD" ? "1.1" : "1")));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
            "ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, FlagPartChiusa, NumProt, "
            "PreProt, "
            "DataProt) VALUES (2026, %1, 1, 1, '3', '05', '01', '001', '%2', '%3', '%4', '%5', %6, %7, %8, "
            "%1, 'V', "
            "'%4')")
                   .arg(numReg)
                   .arg(QLatin1String(preDoc), QLatin1String(numDoc), QLatin1String(dataDoc),
                       QLatin1String(lato), QLatin1String(importoMon),
                       QLatin1String(importo ? importo : importoMon),
                       chiusa ? QStringLiteral("'%1'").arg(QLatin1String(chiusa)) : QStringLiteral("NULL")));
        // The bank's side of the entry never shows among the customer's items.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
            "ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo) VALUES (2026, %1, 2, 2, "
            "'1', "
            "'01', '02', '001', '%2', '%3', '%4', '%5', %6, %6)")
                   .arg(numReg)
                   .arg(QLatin1String(preDoc), QLatin1String(numDoc), QLatin1String(dataDoc),
                       QLatin1String(*lato == 'D' ? "A" : "D"), QLatin1String(importoMon)));
    }

    RichiestaPartite richiesta() const
    {
        RichiestaPartite r;
        r.etichetta = Etichetta1;
        r.riga.tipoPartita = QStringLiteral("3");
        r.riga.gruppo = QStringLiteral("05");
        r.riga.mastro = QStringLiteral("01");
        r.riga.conto = QStringLiteral("001");
        return r;
    }

    // The list as "document:registration amounts" for the movements and "document:Saldo amount"
    // for the balance rows, in the list's order.
    QStringList lista(const RichiestaPartite &r)
    {
        QStringList righe;
        const std::optional<ComposizioneLista> c = ApriListaPartite(ctx, messaggi, r);
        if (!c)
            return righe;
        const QString k = apriIntera(*c);
        const Utilita &u = ggUtil();
        const auto importo = [&](const char *c) {
            const QVariant v = gest.LeggiCampoNull(k, QString::fromLatin1(c));
            return v.isNull() ? QStringLiteral("-") : QString::number(u.CValuta(v).toDouble(), 'f', 2);
        };
        for (gest.PrimoRec(k); !gest.FineRecDat(k); gest.ProssimoRec(k)) {
            const QString doc = gest.LeggiCampo(k, QStringLiteral("PreDoc")).toString() + u'/'
                + gest.LeggiCampo(k, QStringLiteral("NumDoc")).toString();
            const bool saldo = u.CIntero(gest.LeggiCampo(k, QStringLiteral("TipoRec"))) == 2;
            if (saldo) {
                EXPECT_EQ(
                    gest.LeggiCampo(k, QStringLiteral("Documento")).toString(), QStringLiteral("Saldo"));
            }
            righe << doc + u':'
                    + (saldo ? QStringLiteral("Saldo")
                             : gest.LeggiCampo(k, QStringLiteral("NumReg")).toString())
                    + u' ' + importo("Dare") + u' ' + importo("Avere");
        }
        chiaveAperta = k;
        return righe;
    }

    // FT 7 of 01/03 without a prefix (Null): an entry of two alike lines of 50, and one of 30.
    void documentoSenzaPrefisso()
    {
        for (int numReg : { 20, 21 })
            esegui(
                QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES "
                               "(2026, %1, '2026-03-01', 'FV', 'Euro', 1)")
                    .arg(numReg));
        for (const char *riga : { "20, 1, 50", "20, 3, 50", "21, 1, 30" })
            esegui(QStringLiteral(
                "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, NumDoc, DataDoc, DareAvere, ImportoMon, Importo) "
                "VALUES (2026, %1, 1, '3', '05', '01', '001', '7', '2026-03-01', 'D', %2, %2)")
                       .arg(QString::fromLatin1(riga).section(u',', 0, 1),
                           QString::fromLatin1(riga).section(u',', 2).trimmed()));
    }

    // The whole list in one recordset.
    QString apriIntera(const ComposizioneLista &c)
    {
        return gest.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(),
            SqlListaPartite(c, ctx.Db().dialetto(ctx.gsConnessione)), false, tiporecdat::Snapshot);
    }

    // Every row of the whole read, its 25 columns joined by "|".
    QStringList righeIntere(const ComposizioneLista &c)
    {
        QStringList intera;
        Lettura l
            = ctx.Db().Leggi(ctx.gsConnessione, SqlListaPartite(c, ctx.Db().dialetto(ctx.gsConnessione)));
        while (l.next()) {
            QStringList riga;
            for (int i = 0; i < 25; ++i)
                riga << (l.isNull(i) ? QString() : l.value(i).toString());
            intera << riga.join(u'|');
        }
        return intera;
    }

    // A row of the grid's model as the whole read gives it.
    static QString rigaModello(const ModelloLista &m, int n)
    {
        QStringList v;
        for (int i = 0; i < 25; ++i)
            v << m.Valore(n, i).toString();
        return v.join(u'|');
    }

    // The grid's model of the list, `perPagina` rows a page with two pages held, its rows counted.
    void apriAPagine(ModelloLista &m, const ComposizioneLista &c, int perPagina)
    {
        m.ImpostaPagina(perPagina, 2);
        ApriModelloPartite(m, ctx, c);
        m.Conta();
    }

    // `prova` on the list built each way: from the lines or their scratch copy, with the
    // documents' prefixes or merged; `adatta` changes the request besides.
    void perOgniLettura(const std::function<void(RichiestaPartite &)> &adatta,
        const std::function<void(const ComposizioneLista &)> &prova)
    {
        for (bool senzaPrefisso : { false, true })
            for (bool tmp : { false, true }) {
                SCOPED_TRACE(
                    std::string(senzaPrefisso ? "senza prefisso" : "con prefisso") + (tmp ? " scratch" : ""));
                RichiestaPartite r = richiesta();
                r.senzaPrefisso = senzaPrefisso;
                r.dettTmp = tmp;
                if (adatta)
                    adatta(r);
                const std::optional<ComposizioneLista> c = ApriListaPartite(ctx, messaggi, r);
                EXPECT_TRUE(c.has_value());
                if (c)
                    prova(*c);
                if (tmp)
                    CancellaDatiPart(ctx, Etichetta1);
            }
    }

    int righeTmp(const QString &etichetta)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettTmp WHERE Utente = '%1'").arg(etichetta))
            .toInt();
    }

    MessaggiScriptati messaggi;
    GestRecDat gest;
    QString chiaveAperta;
};

struct CasoLista
{
    const char *nome;
    bool senzaPrefisso;
    const char *moneta; // nullptr: every currency
    const char *numDoc; // nullptr: every document
    std::vector<const char *> attese;
};

const std::vector<CasoLista> CasiLista {
    { "tutteConPrefisso", false, nullptr, nullptr,
        { "A/10:10 100.00 -", "A/10:Saldo 100.00 0.00", "B/10:11 - 100.00", "B/10:Saldo -100.00 0.00",
            "FT/1:1 1220.00 -", "FT/1:5 - 500.00", "FT/1:Saldo 720.00 0.00", "FT/4:8 - 150.00",
            "FT/4:Saldo -150.00 0.00", "FT/6:12 110.00 -", "FT/6:Saldo 100.00 0.00", "FT/5:13 - 1200.00",
            "FT/5:Saldo -1200.00 0.00" } },
    // The two prefixes of number 10 are one document, which balances.
    { "prefissiUniti", true, nullptr, nullptr,
        { "FT/1:1 1220.00 -", "FT/1:5 - 500.00", "FT/1:Saldo 720.00 0.00", "FT/4:8 - 150.00",
            "FT/4:Saldo -150.00 0.00", "FT/6:12 110.00 -", "FT/6:Saldo 100.00 0.00", "FT/5:13 - 1200.00",
            "FT/5:Saldo -1200.00 0.00" } },
    { "soloEuro", false, "euro", "6", {} },
    { "unDocumento", false, nullptr, "1",
        { "FT/1:1 1220.00 -", "FT/1:5 - 500.00", "FT/1:Saldo 720.00 0.00" } },
    { "documentoChiuso", false, nullptr, "2", {} },
};

TEST_P(PartiteAperte, DocumentiApertiConIlSaldoInFondo)
{
    for (const CasoLista &c : CasiLista)
        for (bool tmp : { false, true }) {
            SCOPED_TRACE(std::string(c.nome) + (tmp ? " scratch" : " righe"));
            RichiestaPartite r = richiesta();
            r.dettTmp = tmp;
            r.senzaPrefisso = c.senzaPrefisso;
            if (c.moneta)
                r.moneta = QString::fromLatin1(c.moneta);
            if (c.numDoc) {
                r.riga.numDoc = QString::fromLatin1(c.numDoc);
                r.riga.preDoc = QStringLiteral("FT");
            }
            QStringList attese;
            for (const char *a : c.attese)
                attese << QString::fromLatin1(a);
            EXPECT_EQ(lista(r), attese);
            // Taking a row or cancelling closes the list and deletes the copy.
            if (!chiaveAperta.isEmpty()) {
                gest.ChiudiRecDat(chiaveAperta);
                CancellaDatiPart(ctx, Etichetta1);
            }
            chiaveAperta.clear();
            // An empty list tells the operator and keeps no scratch rows behind it.
            if (c.attese.empty()) {
                ASSERT_FALSE(messaggi.Messaggi().empty());
                EXPECT_EQ(messaggi.Ultimo().testo(),
                    QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
                EXPECT_EQ(righeTmp(Etichetta1), 0);
            }
        }
    EXPECT_EQ(righeTmp(QStringLiteral("operatore~POSTAZIONE1~frmPNTestN")), 1);
}

// The same user on two workstations shared one tag and clobbered his own rows.
TEST_P(PartiteAperte, LaCopiaDiUnaPostazioneNonToccaQuellaDellAltra)
{
    RichiestaPartite r = richiesta();
    r.dettTmp = true;
    ASSERT_FALSE(lista(r).isEmpty());
    // 11 lines of the customer are in the journal.
    EXPECT_EQ(righeTmp(Etichetta1), 11);
    r.etichetta = Etichetta2;
    ASSERT_FALSE(lista(r).isEmpty());
    EXPECT_EQ(righeTmp(Etichetta1), 11);
    EXPECT_EQ(righeTmp(Etichetta2), 11);
    CancellaDatiPart(ctx, Etichetta2);
    EXPECT_EQ(righeTmp(Etichetta1), 11);
    EXPECT_EQ(righeTmp(Etichetta2), 0);
}

TEST_P(PartiteAperte, CopiaFallitaAvvisaENonLasciaRighe)
{
    // A target without the tag column makes the copy fail.
    EXPECT_EQ(CopiaDatiPart(ctx, messaggi, richiesta().riga, QStringLiteral("MovPnDett"),
                  QStringLiteral("MovPnDettApp"), Etichetta1),
        1);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore ")));
    EXPECT_TRUE(messaggi.Ultimo().testo().endsWith(QStringLiteral(
        " nel trasferimento dati dall'archivio di appoggio\r\nVerificare il problema ed usare il "
        "programma di ripristino")));
    EXPECT_EQ(righeTmp(Etichetta1), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 0);
}

TEST_P(PartiteAperte, EtichettaPerUtentePostazioneEFinestra)
{
    EXPECT_EQ(EtichettaPartite(QStringLiteral("operatore"), QStringLiteral("POSTAZIONE2"),
                  QStringLiteral("frmPNDettDivN")),
        Etichetta2);
}

// The row chosen, by its document and kind, taken into a line of the given currency.
struct CasoScelta
{
    const char *nome;
    const char *numDoc;
    int tipoRec;
    const char *moneta, *cambio;
    const char *atteso;
};

const std::vector<CasoScelta> CasiScelta {
    { "movimentoInAvere", "4", 1, "Euro", "1", "150" },
    { "saldoInAvere", "5", 2, "Euro", "1", "1200" },
    { "saldoInDare", "1", 2, "Euro", "1", "720" },
    // The balance, in euro, went unconverted into a line in dollars.
    { "saldoInValuta", "5", 2, "USD", "1,1", "1320" },
    // A movement in dollars taken into a line in euro brings its euro.
    { "movimentoDiAltraMoneta", "6", 1, "Euro", "1", "100" },
    { "movimentoStessaMoneta", "6", 1, "USD", "1,1", "110" },
};

TEST_P(PartiteAperte, ImportoPositivoNellaMonetaDellaRiga)
{
    for (const CasoScelta &c : CasiScelta) {
        SCOPED_TRACE(c.nome);
        RichiestaPartite r = richiesta();
        r.riga.numDoc = QString::fromLatin1(c.numDoc);
        const std::optional<ComposizioneLista> lista = ApriListaPartite(ctx, messaggi, r);
        ASSERT_TRUE(lista.has_value());
        const QString k = apriIntera(*lista);
        const Utilita &u = ggUtil();
        while (!gest.FineRecDat(k) && u.CIntero(gest.LeggiCampo(k, QStringLiteral("TipoRec"))) != c.tipoRec)
            gest.ProssimoRec(k);
        ASSERT_FALSE(gest.FineRecDat(k));
        MonetaRiga m;
        m.moneta = QString::fromLatin1(c.moneta);
        m.cambio = QString::fromLatin1(c.cambio);
        const PartitaScelta s = LeggiPartitaScelta(ctx, CampiRecDat(gest, k), m);
        EXPECT_EQ(s.importo, Valuta::daTesto(QString::fromLatin1(c.atteso)).value());
        EXPECT_EQ(s.numDoc, QString::fromLatin1(c.numDoc));
        EXPECT_EQ(s.preDoc, QStringLiteral("FT"));
        EXPECT_FALSE(s.dataDoc.isEmpty());
        // A balance row has no description; a movement without its own brings its header's.
        EXPECT_EQ(s.descrAgg.isEmpty(), c.tipoRec == 2);
        gest.ChiudiRecDat(k);
    }
}

// Two lines of one entry that show alike were one movement, while the balance counted both.
TEST_P(PartiteAperte, DueRigheUgualiSonoDueMovimenti)
{
    documentoSenzaPrefisso();
    RichiestaPartite r = richiesta();
    r.riga.numDoc = QStringLiteral("7");
    EXPECT_EQ(lista(r),
        QStringList({ QStringLiteral("/7:20 50.00 -"), QStringLiteral("/7:20 50.00 -"),
            QStringLiteral("/7:21 30.00 -"), QStringLiteral("/7:Saldo 130.00 0.00") }));
}

// Read two rows a page with two pages held, forwards and then backwards, the list gives the
// whole read's rows in its order: each row once, a document's balance after its movements.
TEST_P(PartiteAperte, APagineComeLetturaIntera)
{
    documentoSenzaPrefisso();
    perOgniLettura({}, [&](const ComposizioneLista &c) {
        const QStringList intera = righeIntere(c);
        ASSERT_GE(intera.size(), 13);

        ModelloLista m;
        apriAPagine(m, c, 2);
        ASSERT_EQ(m.rowCount(), intera.size());
        const auto riga = [&m](int n) { return rigaModello(m, n); };
        for (int n = 0; n < m.rowCount(); ++n) {
            EXPECT_EQ(riga(n).toStdString(), intera[n].toStdString()) << n;
            EXPECT_LE(m.PagineInMemoria(), 2);
        }
        for (int n = m.rowCount() - 1; n >= 0; --n)
            EXPECT_EQ(riga(n).toStdString(), intera[n].toStdString()) << n;
    });
}

// On a server set up in Italian, whose language counts blanks for nothing, the padded numbers of
// one day sorted 10, 100, 2, 9. Whole and a page of two at a time, from the lines or their copy,
// with prefixes or merged, they come by number on every engine.
TEST_P(PartiteAperte, NumeriDelloStessoGiornoInOrdineDiNumero)
{
    int numReg = 30;
    for (const char *numero : { "100", "2", "10", "9" })
        movimento(numReg++, "2026-03-02", "FV", "NC", numero, "2026-03-02", "D", "10");
    const auto soloNC = [](RichiestaPartite &r) { r.riga.preDoc = QStringLiteral("NC"); };
    perOgniLettura(soloNC, [&](const ComposizioneLista &c) {
        const QStringList intera = righeIntere(c);
        QStringList numeri;
        for (const QString &riga : intera)
            numeri << riga.section(u'|', 1, 1).section(u' ', 0, 0);
        EXPECT_EQ(numeri.join(u' '), QStringLiteral("2 Saldo 9 Saldo 10 Saldo 100 Saldo"));

        ModelloLista m;
        apriAPagine(m, c, 2);
        QStringList scorse;
        for (int n = 0; n < m.rowCount(); ++n)
            scorse << rigaModello(m, n);
        EXPECT_EQ(scorse, intera);
    });
}

// A list read a page at a time, as the grid reads it.
struct CasoPagine
{
    const char *nome;
    bool senzaPrefisso, tmp;
    const char *moneta; // nullptr: every currency
    const char *numDoc; // nullptr: every document
};

const std::vector<CasoPagine> CasiPagine {
    { "tutte", false, false, nullptr, nullptr },
    { "copia", false, true, nullptr, nullptr },
    { "soloEuro", false, false, "Euro", nullptr },
    { "soloEuroCopia", false, true, "Euro", nullptr },
    { "unDocumento", false, false, nullptr, "9" },
    { "prefissiUniti", true, false, "Euro", nullptr },
};

// The rows counted are the rows walked, a page of three at a time, and each document's balance row
// follows its movements across the page edges: a document of five lines, one whose first line is
// in dollars, one whose only open line is closed by hand, one without a date.
TEST_P(PartiteAperte, IlConteggioSonoLeRigheScorse)
{
    documentoSenzaPrefisso();
    // FT 9 of 02/03: five collections of 10 against an invoice of 100, the edge inside them.
    movimento(40, "2026-03-02", "FV", "FT", "9", "2026-03-02", "D", "100");
    for (int n = 41; n <= 45; ++n)
        movimento(n, "2026-03-10", "RI", "FT", "9", "2026-03-02", "A", "10");
    // FT 11 of 03/03: its first line in dollars, the next in euro.
    movimento(46, "2026-03-03", "FV", "FT", "11", "2026-03-03", "D", "55", "50", nullptr, "USD");
    movimento(47, "2026-03-04", "FV", "FT", "11", "2026-03-03", "D", "70");
    // FT 3 of 04/03: open by 80, but its only line closed by hand: no row at all.
    movimento(48, "2026-03-04", "FV", "FT", "3", "2026-03-04", "D", "80", nullptr, "C");
    // A line without its document's date belongs to no document.
    movimento(49, "2026-03-05", "FV", "FT", "12", "2026-03-05", "D", "90");
    esegui(QStringLiteral("UPDATE MovPnDett SET DataDoc = NULL WHERE NumReg = 49"));

    for (const CasoPagine &caso : CasiPagine) {
        SCOPED_TRACE(caso.nome);
        RichiestaPartite r = richiesta();
        r.senzaPrefisso = caso.senzaPrefisso;
        r.dettTmp = caso.tmp;
        if (caso.moneta)
            r.moneta = QString::fromLatin1(caso.moneta);
        if (caso.numDoc)
            r.riga.numDoc = QString::fromLatin1(caso.numDoc);
        const std::optional<ComposizioneLista> c = ApriListaPartite(ctx, messaggi, r);
        ASSERT_TRUE(c.has_value());
        const QStringList intera = righeIntere(*c);
        ModelloLista m;
        apriAPagine(m, *c, 3);
        EXPECT_EQ(m.rowCount(), intera.size());
        // Walked to the end by pages: every row in the whole read's order, then no more.
        QStringList scorse;
        QStringList chiusi; // documents whose balance row has passed
        QString documento;
        int movimenti = 0;
        for (int n = 0;; ++n) {
            const QVariant tipo = m.Valore(n, m.IndiceColonna(QStringLiteral("TipoRec")));
            if (!tipo.isValid() || tipo.isNull())
                break;
            scorse << rigaModello(m, n);
            // With prefixes merged a document's lines may differ by prefix.
            const QString prefisso = caso.senzaPrefisso
                ? QString()
                : m.Valore(n, m.IndiceColonna(QStringLiteral("PreDoc"))).toString();
            const QString doc = prefisso + u'/'
                + m.Valore(n, m.IndiceColonna(QStringLiteral("NumDoc"))).toString() + u'/'
                + m.Valore(n, m.IndiceColonna(QStringLiteral("DataDoc"))).toString();
            EXPECT_FALSE(chiusi.contains(doc)) << doc.toStdString();
            if (tipo.toInt() == 2) {
                EXPECT_EQ(doc, documento) << "saldo senza movimenti prima di lui, riga " << n;
                EXPECT_GT(movimenti, 0);
                chiusi << doc;
                movimenti = 0;
            } else {
                if (doc != documento) {
                    EXPECT_EQ(movimenti, 0) << "documento senza saldo prima della riga " << n;
                }
                documento = doc;
                ++movimenti;
            }
        }
        EXPECT_EQ(movimenti, 0);
        EXPECT_EQ(scorse, intera);
        EXPECT_FALSE(intera.join(u' ').contains(QStringLiteral("|48|")));
        if (caso.tmp)
            CancellaDatiPart(ctx, Etichetta1);
    }
}

// The balance row of FT 11 in euro alone counts its euro line, though the document's first line
// is in dollars.
TEST_P(PartiteAperte, SaldoDelleRigheElencate)
{
    movimento(46, "2026-03-03", "FV", "FT", "11", "2026-03-03", "D", "55", "50", nullptr, "USD");
    movimento(47, "2026-03-04", "FV", "FT", "11", "2026-03-03", "D", "70");
    RichiestaPartite r = richiesta();
    r.riga.numDoc = QStringLiteral("11");
    EXPECT_EQ(lista(r),
        QStringList({ QStringLiteral("FT/11:46 55.00 -"), QStringLiteral("FT/11:47 70.00 -"),
            QStringLiteral("FT/11:Saldo 120.00 0.00") }));
    gest.ChiudiRecDat(chiaveAperta);
    r.moneta = QStringLiteral("Euro");
    EXPECT_EQ(lista(r),
        QStringList({ QStringLiteral("FT/11:47 70.00 -"), QStringLiteral("FT/11:Saldo 70.00 0.00") }));
}

// Documents told apart by what the case-blind comparison tells apart and nothing else: the count
// groups them as the list does, whatever keys the engine groups by, and the rows walked a page at
// a time across the edges are the whole read's, numbers of digits sorted padded.
struct CasoMaiuscole
{
    const char *nome;
    const char *preDoc, *numDoc; // the second line of "a30" of 05/03 (prefix "FT")
    int documenti; // of the two lines
    const char *numeri; // the numbers of the movements of 05/03, in the list's order
};

const std::vector<CasoMaiuscole> CasiMaiuscole {
    { "stessoDocumento", "FT", "a30", 1, "9 10 009 a30 a30" },
    { "prefissoMinuscolo", "ft", "a30", 1, "9 10 009 a30 a30" },
    { "altroPrefisso", "FX", "a30", 2, "9 10 009 a30 a30" },
    { "numeroMaiuscolo", "FT", "A30", 1, "9 10 009 a30 A30" },
};

TEST_P(PartiteAperte, IlConteggioRaggruppaComeLaLista)
{
    const int prima = static_cast<int>(righeIntere(*ApriListaPartite(ctx, messaggi, richiesta())).size());
    for (const CasoMaiuscole &caso : CasiMaiuscole) {
        SCOPED_TRACE(caso.nome);
        for (const char *tabella : { "MovPnDett", "MovPnTes" })
            esegui(QStringLiteral("DELETE FROM %1 WHERE NumReg >= 60").arg(QLatin1String(tabella)));
        movimento(60, "2026-03-05", "FV", "FT", "a30", "2026-03-05", "D", "100");
        movimento(61, "2026-03-06", "FV", caso.preDoc, caso.numDoc, "2026-03-05", "D", "50");
        // Their text sorts them 009, 10, 9; padded to the right they come 9, 10, 009.
        movimento(62, "2026-03-07", "FV", "FT", "009", "2026-03-05", "D", "10");
        movimento(63, "2026-03-07", "FV", "FT", "10", "2026-03-05", "D", "10");
        movimento(64, "2026-03-07", "FV", "FT", "9", "2026-03-05", "D", "10");
        const std::optional<ComposizioneLista> c = ApriListaPartite(ctx, messaggi, richiesta());
        ASSERT_TRUE(c.has_value());
        const QStringList intera = righeIntere(*c);
        EXPECT_EQ(intera.size(), prima + 2 + caso.documenti + 3 * 2);
        QStringList numeri;
        for (const QString &r : intera)
            if (r.section(u'|', 0, 0) == u"1" && r.section(u'|', 6, 6).toInt() >= 60)
                numeri << r.section(u'|', 22, 22);
        EXPECT_EQ(numeri.join(u' '), QLatin1String(caso.numeri));
        // Each document's balance row follows its own movements, whatever case its number is in.
        QStringList tipi;
        for (const QString &r : intera)
            if (r.section(u'|', 22, 22).compare(u"a30", Qt::CaseInsensitive) == 0)
                tipi << r.section(u'|', 0, 0);
        EXPECT_EQ(tipi.join(u' '), caso.documenti == 1 ? u"1 1 2" : u"1 2 1 2");

        ModelloLista m;
        apriAPagine(m, *c, 2);
        EXPECT_EQ(m.rowCount(), intera.size());
        QStringList scorse;
        for (int n = 0; n < m.rowCount(); ++n)
            scorse << rigaModello(m, n);
        EXPECT_EQ(scorse, intera);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, PartiteAperte, PN_MOTORI_DB);

} // namespace
