// The customer or supplier of an invoice and its kind, on every way an invoice reaches its lines
// editor after another entry went through the journal window: typed new, changed once saved, or
// an insert interrupted with its lines loaded (this user's lock left at step "1" by a program of his
// that is gone, line 1 among its working lines) taken back. What the header shows is what the
// editor shows, and what is posted: line 1 and the VAT rows carry the counterpart's account and its
// own kind ("3" customer, "2" supplier).

#include "header/SenzaRighe.h"

#include "annodemo/OperatoreDemo.h"
#include "scadenze/ProvaPagamenti.h"
#include "scadenze/ScadenzeInPagamento.h"

#include <unistd.h>

namespace pn::test {
namespace {

// The entry that went through the window before.
enum class Prima { Niente, Vendita, Acquisto };
// How the invoice reaches its lines.
enum class Via {
    Nuova, // typed new
    Cambiata, // saved before, its lines opened again and one added
    Ripresa, // an interrupted insert with its lines loaded, taken back
    RipresaAlPasso0, // one interrupted before its lines were loaded: no line 1 yet
    RipresaDopoLaFine, // shown while its program still ran, taken back once the program is gone
};

struct CasoControparte
{
    const char *nome;
    Prima prima;
    Via via;
    const char *causale; // "FV" a sale, "FA" a purchase
    const char *digitato; // typed into the header's box before the lines open; none: kept
    const char *documento; // a document number typed too, so that the header's save changes lines
    const char *conto; // the counterpart posted
    const char *tipo; // its kind on line 1 and on the VAT rows
};

// An invoice of the journal at the keyboard, typed or interrupted and taken back, with a table of
// cases `Caso` on both engines.
template<typename Caso>
class FatturaRipresaDi : public EditoriTastieraDi<std::tuple<MotoreProva, Caso>>, protected SenzaRighe
{
protected:
    using EditoriTastieraDi<std::tuple<MotoreProva, Caso>>::p;
    void SetUp() override
    {
        EditoriTastieraDi<std::tuple<MotoreProva, Caso>>::SetUp();
        st = p.get();
    }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
    static bool vendita(const char *causale) { return QString::fromLatin1(causale) == u"FV"; }

    // An invoice of 10 or 12 March, one line of 10 at 22%, as the operator types it: a sale to
    // Bianchi or a purchase from Esposito.
    static Fattura fattura(const char *causale, int giorno, const QString &descrizione)
    {
        const int anno = QDate::currentDate().year();
        Fattura f;
        f.data = QDate(anno, 3, giorno);
        f.dataDoc = f.data;
        f.causale = QString::fromLatin1(causale);
        f.descrizione = descrizione;
        f.totale = QStringLiteral("12,20");
        if (vendita(causale)) {
            f.clieForn = QStringLiteral("01-03-101");
            f.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"),
                QStringLiteral("10,00"), QStringLiteral("2,20") };
        } else {
            f.numDoc = QStringLiteral("A-%1").arg(giorno);
            f.clieForn = QStringLiteral("02-01-201");
            f.righe << RigaFattura { QStringLiteral("04-01-001"), QStringLiteral("22"),
                QStringLiteral("10,00"), QStringLiteral("2,20") };
        }
        return f;
    }

    // The interrupted insert of an invoice, to Bianchi or from Esposito: its header saved with the
    // counterpart's payment terms, this user's lock at step "1" and line 1 among its working lines
    // as the hand-over writes it, or (`via` RipresaAlPasso0) the lock at step "0" alone; the lock
    // names a program of his that is gone, or (RipresaDopoLaFine) one that still runs here.
    int interrotta(const char *causale, Via via)
    {
        const int n = testataSenzaRighe(QString::fromLatin1(causale));
        blocca(n, ggComLock().Utente(),
            via == Via::RipresaAlPasso0 ? QStringLiteral("0") : QStringLiteral("1"),
            ComLock::TestoDetentore(
                ggComLock().Postazione(), via == Via::RipresaDopoLaFine ? ::getppid() : PidTerminato()));
        // Bianchi, a customer in debit, or Esposito, a supplier in credit.
        const QStringList c = vendita(causale)
            ? QStringList { QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"),
                  QStringLiteral("3"), QStringLiteral("D") }
            : QStringList { QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("201"),
                  QStringLiteral("2"), QStringLiteral("A") };
        const QString movimento = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2").arg(st->anno).arg(n);
        esegui(
            QStringLiteral("UPDATE MovPnTes SET Pagamento = (SELECT Pagamento FROM PianoConti WHERE Gruppo = "
                           "'%1' AND Mastro = '%2' AND Conto = '%3')")
                .arg(c.at(0), c.at(1), c.at(2))
            + movimento);
        if (via == Via::RipresaAlPasso0)
            return n;
        esegui(
            QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, PreProt, NumProt, DataProt, PreDoc, "
                "NumDoc, DataDoc, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, "
                "ImportoMon, Importo, Cambio, BlackList) SELECT Anno, NumReg, 1, 1, PreProt, NumProt, "
                "DataProt, "
                "PreDoc, NumDoc, DataDoc, '%4', '%1', '%2', '%3', '%5', 12.2, 12.2, 1, 'N' FROM MovPnTes")
                .arg(c.at(0), c.at(1), c.at(2), c.at(3), c.at(4))
            + movimento);
        return n;
    }

    // A text typed over the one in a box of the header: a click in it, the text selected, the
    // text, Enter.
    void digita(int indice, const char *testo)
    {
        QTest::mouseClick(st->f->txt(indice), Qt::LeftButton);
        p->Attendi();
        p->Tasto(Qt::Key_Home);
        p->Tasto(Qt::Key_End, Qt::ShiftModifier);
        p->Scrivi(QString::fromLatin1(testo));
        p->Tasto(Qt::Key_Return);
    }

    QString riga1(const QString &colonne)
    {
        return testoDi(
            QStringLiteral("SELECT %1 FROM MovPnDett WHERE %2 AND RigReg = 1").arg(colonne, this->dove()));
    }
};

using ControparteFattura = FatturaRipresaDi<CasoControparte>;

const QString ContoRiga = QStringLiteral("GruppoPartita || '-' || MastroPartita || '-' || ContoPartita");

// Regression: an interrupted invoice taken back showed no customer in the header, which took a
// different one typed there for the editor while line 1 kept the old one, posted without a word;
// and its VAT rows took the kind of the counterpart the window had decoded last ("0" with none,
// "2" after a purchase) instead of its own.
TEST_P(ControparteFattura, LaControparteMostrataELaContabilizzataColSuoTipo)
{
    const CasoControparte &c = caso();
    frmPNTest &t = *p->f;
    OperatoreDemo o(*p->postazione);
    const bool ripresa = c.via != Via::Nuova && c.via != Via::Cambiata;
    int n = 0;
    if (ripresa)
        n = interrotta(c.causale, c.via);
    else if (c.via == Via::Cambiata)
        n = o.Registra(fattura(c.causale, 10, QStringLiteral("Da cambiare")));
    if (c.prima != Prima::Niente)
        o.Registra(fattura(c.prima == Prima::Vendita ? "FV" : "FA", 12, QStringLiteral("Prima")));
    if (c.via == Via::Nuova) {
        n = o.Registra(fattura(c.causale, 10, QStringLiteral("Nuova")));
        numero = n;
    } else {
        ASSERT_NO_FATAL_FAILURE(mostraDaCapo(n));
        numero = n;
        if (c.via == Via::Ripresa) {
            // Shown, the interrupted invoice names the counterpart of its line 1.
            EXPECT_EQ(t.txt(150)->text(),
                vendita(c.causale) ? QStringLiteral("01-03-101") : QStringLiteral("02-01-201"));
            EXPECT_FALSE(t.lab(150)->text().trimmed().isEmpty());
        } else if (ripresa) {
            // Without line 1, or not interrupted while its program runs, it names none.
            EXPECT_EQ(t.txt(150)->text(), QString());
        }
        p->postazione->risposte.Azzera();
        if (c.via == Via::RipresaAlPasso0) {
            // Its lines wait for the counterpart in the header's box.
            p->Tasto(Qt::Key_F10);
            ASSERT_EQ(editoreAperto(), nullptr);
            EXPECT_TRUE(detti().contains(QStringLiteral("manca la riga del cliente o del fornitore")))
                << qPrintable(detti());
        }
        if (c.via == Via::RipresaDopoLaFine)
            // Its program ends, killed: the lock names a program gone.
            esegui(QStringLiteral("UPDATE LockGest SET Varie = '%1' WHERE Anno = %2 AND NumReg = %3")
                       .arg(ComLock::TestoDetentore(ggComLock().Postazione(), PidTerminato()))
                       .arg(p->anno)
                       .arg(n));
        if (c.documento)
            digita(120, c.documento);
        if (c.digitato)
            digita(150, c.digitato);
        p->Tasto(Qt::Key_F10);
        frmPNDettFat *ed = editoreAperto();
        ASSERT_NE(ed, nullptr) << qPrintable(detti());
        EXPECT_EQ(ed->membri.obInIns, ripresa);
        EXPECT_EQ(ed->txt(170)->text(), QString::fromLatin1(c.conto));
        QTest::mouseClick(ed->txt(20), Qt::LeftButton);
        p->Attendi();
        if (ed->LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        ASSERT_NO_FATAL_FAILURE(rigaFattura(*ed, vendita(c.causale) ? Ricavo : Costo));
        // The due dates of the invoice changed once saved no longer add up to its lines: made again.
        p->postazione->risposte.RispondiSeChiede(QStringLiteral("Rigenerare le scadenze"), 1);
        ASSERT_NO_FATAL_FAILURE(chiudiFattura(*ed));
        EXPECT_EQ(p->postazione->risposte.Testi().filter(QStringLiteral("Rigenerare le scadenze")).size(),
            c.via == Via::Cambiata ? 1 : 0)
            << qPrintable(detti());
    }

    // What was shown is posted, with its own kind, on line 1 and on every VAT row.
    EXPECT_EQ(riga1(ContoRiga + QStringLiteral(" || '|' || TipoPartita")),
        QString::fromLatin1(c.conto) + u'|' + QString::fromLatin1(c.tipo))
        << qPrintable(detti());
    const int righeIva = intero(QStringLiteral("SELECT COUNT(*) FROM MovPnIva WHERE ") + dove());
    EXPECT_GT(righeIva, 0);
    EXPECT_EQ(
        testoDi(QStringLiteral("SELECT MIN(TipoPartita) || MAX(TipoPartita) || '|' || MIN(%1) || '|' || "
                               "MAX(%1) FROM MovPnIva WHERE %2")
                    .arg(ContoRiga, dove())),
        QString::fromLatin1(c.tipo) + QString::fromLatin1(c.tipo) + u'|' + QString::fromLatin1(c.conto) + u'|'
            + QString::fromLatin1(c.conto));
    // Its due dates too.
    const QString scadenze
        = QStringLiteral(" FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2").arg(p->anno).arg(n);
    EXPECT_GT(intero(QStringLiteral("SELECT COUNT(*)") + scadenze), 0);
    EXPECT_NEAR(leggi(QStringLiteral("SELECT SUM(ImportoScad)") + scadenze).toDouble(),
        c.via == Via::Cambiata ? 24.4 : 12.2, 0.001);
    EXPECT_EQ(
        testoDi(QStringLiteral("SELECT MIN(Tipo) || MAX(Tipo) || '|' || MIN(GruppoScad || '-' || MastroScad "
                               "|| '-' || ContoScad) || '|' || MAX(GruppoScad || '-' || MastroScad || '-' || "
                               "ContoScad)")
            + scadenze),
        QString::fromLatin1(c.tipo) + QString::fromLatin1(c.tipo) + u'|' + QString::fromLatin1(c.conto) + u'|'
            + QString::fromLatin1(c.conto));
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
}

const CasoControparte CasiControparte[] = {
    { "VenditaRipresaSenzaNullaPrima", Prima::Niente, Via::Ripresa, "FV", nullptr, nullptr, "01-03-101",
        "3" },
    { "VenditaRipresaDopoUnAcquisto", Prima::Acquisto, Via::Ripresa, "FV", nullptr, nullptr, "01-03-101",
        "3" },
    { "AcquistoRipresoDopoUnaVendita", Prima::Vendita, Via::Ripresa, "FA", nullptr, nullptr, "02-01-201",
        "2" },
    { "VenditaRipresaConUnAltroCliente", Prima::Acquisto, Via::Ripresa, "FV", "0103102", nullptr, "01-03-102",
        "3" },
    { "VenditaRipresaAlPasso0DopoUnAcquisto", Prima::Acquisto, Via::RipresaAlPasso0, "FV", "0103101", nullptr,
        "01-03-101", "3" },
    { "AcquistoRipresoConUnAltroFornitoreEUnAltroDocumento", Prima::Vendita, Via::Ripresa, "FA", "0201202",
        "B-77", "02-01-202", "2" },
    { "VenditaRipresaDopoLaFineDelSuoProgramma", Prima::Acquisto, Via::RipresaDopoLaFine, "FV", nullptr,
        nullptr, "01-03-101", "3" },
    { "VenditaNuovaDopoUnAcquisto", Prima::Acquisto, Via::Nuova, "FV", nullptr, nullptr, "01-03-101", "3" },
    { "AcquistoNuovoDopoUnaVendita", Prima::Vendita, Via::Nuova, "FA", nullptr, nullptr, "02-01-201", "2" },
    { "VenditaCambiataDopoUnAcquisto", Prima::Acquisto, Via::Cambiata, "FV", nullptr, nullptr, "01-03-101",
        "3" },
};

INSTANTIATE_TEST_SUITE_P(Casi, ControparteFattura,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiControparte)),
    [](const auto &info) { return NomeMotoreCaso(info); });

// What the operator changes in the header of an interrupted sale taken back before its lines open
// again: the sale was typed up to its revenue line of 10 at 22%, under cost centre "CDC1".
struct CasoTestata
{
    const char *nome;
    const char *documento; // document number and date typed; none: kept
    const char *centro; // cost centre typed, the lines told to follow; none: kept
    const char *cliente; // another customer typed; none: kept
};

class TestataRipresa : public FatturaRipresaDi<CasoTestata>
{
protected:
    // The sale interrupted at step "1" with line 1 and its revenue line among its working lines.
    int venditaInterrotta()
    {
        esegui(QStringLiteral("INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('CDC1', "
                              "'Magazzino')"));
        esegui(QStringLiteral("INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('CDC2', "
                              "'Negozio')"));
        const int n = interrotta("FV", Via::Ripresa);
        const QString movimento = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2").arg(st->anno).arg(n);
        esegui(QStringLiteral("UPDATE MovPnTes SET CentroDiCosto = 'CDC1'") + movimento);
        esegui(QStringLiteral(
                   "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, PreProt, NumProt, DataProt, "
                   "PreDoc, NumDoc, DataDoc, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
                   "DareAvere, ImportoMon, Importo, Cambio, Iva, ImpostaMon, Imposta, CentroDiCosto, "
                   "BlackList) SELECT Anno, NumReg, 2, 2, PreProt, NumProt, DataProt, PreDoc, NumDoc, "
                   "DataDoc, '1', '05', '01', '001', 'A', 10, 10, 1, '22', 2.2, 2.2, 'CDC1', 'N' FROM "
                   "MovPnTes")
            + movimento);
        return n;
    }
};

// Regression: the lines an interrupted sale left among its working rows were posted with the
// protocol, the document and the cost centre of the header they were typed under, though the
// header and its lines editor showed the ones the operator gave before its lines opened again.
TEST_P(TestataRipresa, LeRigheRimastePrendonoLaTestataMostrata)
{
    const CasoTestata &c = caso();
    const int n = venditaInterrotta();
    ASSERT_NO_FATAL_FAILURE(mostraDaCapo(n));
    numero = n;
    p->postazione->risposte.Azzera();
    p->postazione->risposte.RispondiSeChiede(QStringLiteral("Modificato Centro di Costo"), 1);
    if (c.documento) {
        digita(120, c.documento);
        digita(130, QStringLiteral("09/03/%1").arg(p->anno).toLatin1().constData());
    }
    if (c.centro)
        digita(220, c.centro);
    if (c.cliente)
        digita(150, c.cliente);
    p->Tasto(Qt::Key_F10);
    frmPNDettFat *ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    EXPECT_TRUE(ed->membri.obInIns);
    ASSERT_EQ(ed->LinPag().Modello().rowCount(), 1) << qPrintable(detti());
    ASSERT_NO_FATAL_FAILURE(chiudiFattura(*ed));
    EXPECT_TRUE(p->postazione->risposte.Inattese().isEmpty()) << qPrintable(detti());

    // The header is what the operator gave, and every posted line repeats it.
    EXPECT_EQ(testoDi(QStringLiteral("SELECT NumDoc || '|' || CentroDiCosto FROM MovPnTes WHERE ") + dove()),
        (c.documento ? QString::fromLatin1(c.documento)
                     : testoDi(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE ") + dove()))
            + u'|' + QString::fromLatin1(c.centro ? c.centro : "CDC1"));
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove()), 3);
    QStringList diversa;
    for (const char *colonna : { "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc" })
        diversa << QStringLiteral(
            "COALESCE(d.%1, t.%1) IS NOT NULL AND (d.%1 IS NULL OR t.%1 IS NULL OR d.%1 "
            "<> t.%1)")
                       .arg(QLatin1String(colonna));
    EXPECT_EQ(
        intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDett d INNER JOIN MovPnTes t ON t.Anno = d.Anno "
                              "AND t.NumReg = d.NumReg WHERE d.Anno = %1 AND d.NumReg = %2 AND ((")
                   .arg(p->anno)
                   .arg(n)
            + diversa.join(QStringLiteral(") OR (")) + QStringLiteral("))")),
        0);
    EXPECT_EQ(testoDi(QStringLiteral("SELECT CentroDiCosto FROM MovPnDett WHERE RigReg = 2 AND ") + dove()),
        QString::fromLatin1(c.centro ? c.centro : "CDC1"));
    EXPECT_EQ(riga1(ContoRiga), QString::fromLatin1(c.cliente ? "01-03-102" : "01-03-101"));
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, TestataRipresa,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoTestata { "NienteCambiato", nullptr, nullptr, nullptr },
            CasoTestata { "UnAltroDocumento", "B-77", nullptr, nullptr },
            CasoTestata { "UnAltroDocumentoEUnAltroCliente", "B-77", nullptr, "0103102" },
            CasoTestata { "UnAltroCentroDiCosto", nullptr, "CDC2", nullptr })),
    [](const auto &info) { return NomeMotoreCaso(info); });

// A sale with its due dates' payments ("IS") interrupted with a payment staged: the due date of
// 12,20 of Bianchi's document "A/17", held and paid in full by its revenue line.
struct CasoPagamenti
{
    const char *nome;
    const char *cliente; // another customer typed; none: Bianchi kept
    bool rilasciata; // the staged payment is given back at the hand-over
};

using PagamentiRipresi = FatturaRipresaDi<CasoPagamenti>;

// Regression: a sale given another customer before its lines opened again kept the payment it had
// staged of the old customer's due date, which its posting paid.
TEST_P(PagamentiRipresi, LeScadenzeInPagamentoSeguonoIlCliente)
{
    const CasoPagamenti &c = caso();
    esegui(QStringLiteral("UPDATE Causali SET TipoCausale = 'IS', PagInc = 'S' WHERE Causale = 'FV'"));
    const int n = interrotta("FV", Via::Ripresa);
    numero = n;
    // The interrupted program had staged the due date for line 2, holding it.
    const QByteArray utente = UtenteScadenze(gContesto()).toUtf8();
    InserisciScadenza([this](const QString &sql) { esegui(sql); },
        { .numProg = 1, .importo = "12.2", .anno = p->anno, .utente = utente.constData() });
    esegui(QStringLiteral(
        "INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, ImpPagato, "
        "Stato, Prefisso, NumDoc, DataDoc, Modif) VALUES (%1, %2, %1, 1, 2, 12.2, 12.2, 'C', "
        "'A', '17', '2026-01-15', NULL)")
               .arg(p->anno)
               .arg(n));
    const QString staging
        = QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE AnnoReg = %1 AND NumReg = %2")
              .arg(p->anno)
              .arg(n);
    const QString presa = QStringLiteral("SELECT COALESCE(Utente, '') || '|' || COALESCE(FlStato, '') FROM "
                                         "Scadenze WHERE Anno = %1 AND NumProg = 1")
                              .arg(p->anno);
    const QString tenuta = UtenteScadenze(gContesto()) + QStringLiteral("|4");
    ASSERT_EQ(intero(staging), 1);
    ASSERT_EQ(testoDi(presa), tenuta);

    ASSERT_NO_FATAL_FAILURE(mostraDaCapo(n));
    p->postazione->risposte.Azzera();
    if (c.cliente)
        digita(150, c.cliente);
    p->Tasto(Qt::Key_F10);
    frmPNDettFat *ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    EXPECT_EQ(ed->txt(170)->text(), QString::fromLatin1(c.cliente ? "01-03-102" : "01-03-101"));
    // Given back, Bianchi's due date is nobody's to pay; kept, it stays this entry's.
    EXPECT_EQ(intero(staging), c.rilasciata ? 0 : 1);
    EXPECT_EQ(testoDi(presa), c.rilasciata ? QStringLiteral("|") : tenuta);
}

INSTANTIATE_TEST_SUITE_P(Casi, PagamentiRipresi,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoPagamenti { "LoStessoCliente", nullptr, false },
            CasoPagamenti { "UnAltroCliente", "0103102", true })),
    [](const auto &info) { return NomeMotoreCaso(info); });

} // namespace
} // namespace pn::test
