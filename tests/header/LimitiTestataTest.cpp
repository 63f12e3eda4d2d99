// What the books cannot hold is refused at the save of a header, driven by the keyboard through
// the header window over the demo company on both engines: impossible dates, dates before 1900,
// a protocol date years away, non-positive numbers. A refused save writes no row and moves no
// numerator; a text the database cannot take as typed is saved with U+FFFD and reported saved,
// once. Protocol numbers never repeat; a new entry shows nothing of the previous counterpart.

#include "header/BancoTestata.h"

#include "kit/ui/PaginaComandi.h"
#include "platform/util/Utilita.h"
#include "store/CopieLavoro.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header alone: the line editor that a saved new invoice opens is not the subject here. The
// entry's lock, carried on to the lines, is given back as their editor gives it back on leaving.
class SoloTestata : public frmPNTest
{
public:
    void GestDettaglioFat(int16_t, bool, int32_t) override { SbloccaMov(msRecLock); }
    void GestDettaglioDiv(int16_t, bool, int32_t) override { SbloccaMov(msRecLock); }
};

class FinestraTestata
{
public:
    explicit FinestraTestata(MotoreProva motore)
        : banco(std::make_unique<BancoTestata>(motore))
    {
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        banco->amb.host.ImpostaParametro(QStringLiteral("Ditta.NumAutom"), QStringLiteral("S"));
        // The purchase register of the demo's "FA" has the prefix ".".
        esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 41, DataUltDoc = NULL WHERE Anno = %1 AND "
                              "TipoReg = 'A' AND Pref = '.'")
                   .arg(anno()));
        f = &banco->Finestra<SoloTestata>(QStringLiteral("N"));
        f->Carica();
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    }

    QString anno() const { return QString::number(banco->anno); }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    QString messaggi() const { return banco->messaggi.Testi().join(u'|'); }
    int testate() { return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(); }
    int numeratore()
    {
        return valore(
            QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                .arg(anno()))
            .toInt();
    }

    // The operator puts the focus on a box and types its text over what it holds.
    void digita(int indice, const QString &testo)
    {
        QLineEdit *campo = f->txt(indice);
        campo->setFocus();
        QApplication::processEvents();
        campo->selectAll();
        Premi(Qt::Key_Delete);
        Digita(testo);
    }
    void alt(int tasto)
    {
        Premi(tasto, Qt::AltModifier, QStringLiteral("%1").arg(QChar(tasto).toLower()));
        QApplication::processEvents();
    }

    // A new purchase invoice of the demo's supplier, every box right, not saved yet.
    void nuovoAcquisto(const QString &numDoc = QStringLiteral("100"))
    {
        // Back to the search, leaving what the page holds.
        if (f->ogComPag->Modo() == ModoPagina::Inserimento)
            banco->messaggi.Rispondi(1);
        if (f->ogComPag->Modo() == ModoPagina::Inserimento)
            alt(Qt::Key_A);
        else if (f->ogComPag->Modo() != ModoPagina::Ricerca)
            alt(Qt::Key_R);
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca) << messaggi().toStdString();
        digita(20, anno());
        digita(10, QStringLiteral("0"));
        alt(Qt::Key_R);
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento) << messaggi().toStdString();
        banco->RiempiAcquisto(numDoc);
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

// --- refused values --------------------------------------------------------------------------------

struct CasoRifiuto
{
    const char *nome;
    int campo; // the box typed into
    const char *testo; // "%1" is the current year
    const char *messaggio; // part of the refusal
};

class RifiutoTestata : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRifiuto>>
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        p = std::make_unique<FinestraTestata>(std::get<0>(GetParam()));
    }
    void TearDown() override { p.reset(); }
    std::unique_ptr<FinestraTestata> p;
};

TEST_P(RifiutoTestata, NienteScrittoEIlCampoNominato)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    p->nuovoAcquisto();
    const int prima = p->testate();
    const QString testo = QString::fromUtf8(c.testo).replace(QStringLiteral("%1"), p->anno());
    p->digita(c.campo, testo);
    p->alt(Qt::Key_S);
    const QString messaggi = p->messaggi();
    EXPECT_TRUE(messaggi.contains(QString::fromUtf8(c.messaggio))) << messaggi.toStdString();
    EXPECT_EQ(p->f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(p->testate(), prima);
    EXPECT_EQ(p->numeratore(), 41);
    EXPECT_EQ(p->valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
}

const CasoRifiuto CasiRifiuto[] = {
    { "DataProtocolloInesistente", 90, "31/02/%1", "Data Protocollo" },
    { "DataProtocolloLontana", 90, "31/12/9999", "Data Protocollo superiore di oltre un anno" },
    { "DataDocumentoDel1899", 130, "10/12/1899", "Data Documento: una data anteriore al 01/01/1900" },
    { "ProtocolloZero", 80, "0", "Numero Protocollo: deve essere un numero positivo" },
    { "ProtocolloNegativo", 80, "-5", "Numero Protocollo: deve essere un numero positivo" },
    { "ProtocolloOltre32Bit", 80, "3000000000", "Numero Protocollo" },
    { "RegistrazioneNegativa", 10, "-1", "Numero Movimento: deve essere un numero positivo" },
};

INSTANTIATE_TEST_SUITE_P(Casi, RifiutoTestata,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRifiuto)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
            + std::get<1>(info.param).nome;
    });

// --- saves that go through -------------------------------------------------------------------------

class SalvaTestataTasti : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        p = std::make_unique<FinestraTestata>(GetParam());
    }
    void TearDown() override { p.reset(); }
    std::unique_ptr<FinestraTestata> p;
};

// A lone surrogate was committed while the status bar said the save failed, and each further
// save committed another header.
TEST_P(SalvaTestataTasti, TestoConSurrogatoSalvatoUnaVolta)
{
    p->nuovoAcquisto();
    const int prima = p->testate();
    p->digita(140, QStringLiteral("Merce"));
    // Pasted: no key types half a surrogate pair.
    p->f->txt(140)->insert(QString(QChar(0xD800)));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(p->testate(), prima + 1);
    const QString numReg = p->f->txt(10)->text();
    EXPECT_EQ(p->valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                            .arg(p->anno(), numReg))
                  .toString(),
        QStringLiteral("Merce") + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(p->f->txt(140)->text(), QStringLiteral("Merce") + QChar(QChar::ReplacementCharacter));
    p->alt(Qt::Key_S);
    EXPECT_EQ(p->testate(), prima + 1);
}

// Working date 15 March, the register's last protocol dated 20 March: two invoices saved with
// the number proposed took the same protocol, because the numerator stayed where it was.
TEST_P(SalvaTestataTasti, ProtocolliPropostiConDataAnterioreConsecutivi)
{
    p->esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 51, DataUltDoc = %1 WHERE Anno = %2 AND "
                             "TipoReg = 'A' AND Pref = '.'")
                  .arg(ggUtil().FormatSql(QDate(p->banco->anno, 3, 20), tiposql::Data), p->anno()));
    for (const int atteso : { 52, 53 }) {
        SCOPED_TRACE(atteso);
        p->nuovoAcquisto(QString::number(200 + atteso));
        p->digita(90, QStringLiteral("15/03/%1").arg(p->anno()));
        p->alt(Qt::Key_S);
        ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
        EXPECT_EQ(p->valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                                .arg(p->anno(), p->f->txt(10)->text()))
                      .toInt(),
            atteso);
        EXPECT_EQ(p->numeratore(), atteso);
    }
    EXPECT_EQ(p->valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'A' "
                                       "AND Pref = '.'")
                            .arg(p->anno()))
                  .toDate(),
        QDate(p->banco->anno, 3, 20));
}

// The supplier's document already registered: the label says so and stays, whatever the answer;
// the number drawn at the save differs from the one shown, which the line editors are told.
TEST_P(SalvaTestataTasti, DocumentoDoppioENumeroCambiato)
{
    p->nuovoAcquisto(QStringLiteral("400"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(p->f->txt(80)->text(), QStringLiteral("42"));
    EXPECT_TRUE(p->f->numeri.mbModNumProt);
    // Its line 1 on the supplier, as the invoice editor writes it.
    p->esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                             "MastroPartita, ContoPartita, DareAvere, Importo) VALUES (%1, %2, 1, '2', '02', "
                             "'01', '201', 'A', 1220)")
                  .arg(p->anno(), p->f->txt(10)->text()));

    p->nuovoAcquisto(QStringLiteral("400"));
    const int prima = p->testate();
    p->banco->messaggi.Rispondi(2);
    p->alt(Qt::Key_S);
    EXPECT_EQ(p->f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(p->testate(), prima);
    EXPECT_TRUE(p->f->lab(120)->isVisible());
    EXPECT_EQ(p->f->lab(120)->text(), QStringLiteral("Numero doppio"));
    p->banco->messaggi.Rispondi(1);
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(p->testate(), prima + 1);
    EXPECT_EQ(p->numeratore(), 43);
}

// A protocol number typed by the operator that another purchase of the year carries is refused,
// naming that entry; one beyond the next moves the numerator; a lower free one fills a gap.
TEST_P(SalvaTestataTasti, ProtocolliDigitati)
{
    p->nuovoAcquisto(QStringLiteral("300"));
    p->digita(80, QStringLiteral("45"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(p->numeratore(), 45);
    const QString primo = p->f->txt(10)->text();

    p->nuovoAcquisto(QStringLiteral("301"));
    const int prima = p->testate();
    p->digita(80, QStringLiteral("45"));
    p->alt(Qt::Key_S);
    EXPECT_EQ(p->f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(p->testate(), prima);
    EXPECT_TRUE(p->messaggi().contains(
        QStringLiteral("Numero Protocollo 45 già usato dalla registrazione n. %1 del ").arg(primo)))
        << p->messaggi().toStdString();
    EXPECT_EQ(p->numeratore(), 45);

    p->digita(80, QStringLiteral("43"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(p->numeratore(), 45);
}

// A protocol changed on a shown invoice to the register's next number left the numerator behind:
// every new invoice was then refused at its save with the number the program itself proposed.
TEST_P(SalvaTestataTasti, ProtocolloCambiatoAlSuccessivoSpostaIlNumeratore)
{
    const auto numProt = [&] {
        return p
            ->valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno(), p->f->txt(10)->text()))
            .toInt();
    };
    p->nuovoAcquisto(QStringLiteral("310"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    ASSERT_EQ(numProt(), 42);

    p->digita(80, QStringLiteral("43"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(numProt(), 43);
    EXPECT_EQ(p->numeratore(), 43);

    p->nuovoAcquisto(QStringLiteral("311"));
    p->alt(Qt::Key_S);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    EXPECT_EQ(numProt(), 44);
    EXPECT_EQ(p->numeratore(), 44);
    EXPECT_FALSE(p->messaggi().contains(QStringLiteral("già usato"))) << p->messaggi().toStdString();
}

// A new invoice after one to another customer showed that customer's VAT number and balance.
TEST_P(SalvaTestataTasti, NuovaRegistrazioneSenzaIDatiDelClientePrecedente)
{
    p->banco->PostaFattura();
    p->digita(20, p->anno());
    p->digita(10, QStringLiteral("10"));
    p->alt(Qt::Key_R);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Visualizza) << p->messaggi().toStdString();
    ASSERT_FALSE(p->f->lab(152)->text().isEmpty());
    // The shown entry carries its causal's description, in sight.
    EXPECT_TRUE(p->f->txt(50)->isVisible());
    EXPECT_EQ(p->f->txt(50)->text(),
        p->valore(QStringLiteral("SELECT Descrizione FROM Causali WHERE Causale = 'FV'")).toString());

    p->alt(Qt::Key_R);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Ricerca) << p->messaggi().toStdString();
    p->digita(20, p->anno());
    p->digita(10, QStringLiteral("0"));
    p->alt(Qt::Key_R);
    ASSERT_EQ(p->f->ogComPag->Modo(), ModoPagina::Inserimento) << p->messaggi().toStdString();
    for (int i : { 150, 152, 155 })
        EXPECT_TRUE(p->f->lab(i)->text().isEmpty()) << i << ": " << p->f->lab(i)->text().toStdString();
    for (int i : { 50, 150 })
        EXPECT_TRUE(p->f->txt(i)->text().isEmpty()) << i;
}

// A window closed in the middle of its work and loaded again starts clean.
TEST_P(SalvaTestataTasti, FinestraRicaricataPulita)
{
    frmPNTest &f = *p->f;
    f.numeri.mbNumProtModif = f.numeri.mbModNumProt = f.cancella.mbCancAutom = f.mbInComando = true;
    f.miAggTest = 2;
    f.numeri.miAnnoLetto = 2020;
    f.iva.msDataUltAggIva = QStringLiteral("31/01/2020");
    f.controparte.msIvaCassaDisabil = QStringLiteral("S");
    f.dettaglio.oiInDett = 1;
    ASSERT_TRUE(f.Scarica());
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_FALSE(f.numeri.mbNumProtModif || f.numeri.mbModNumProt || f.cancella.mbCancAutom || f.mbInComando);
    EXPECT_EQ(f.miAggTest, 0);
    EXPECT_EQ(f.numeri.miAnnoLetto, 0);
    EXPECT_TRUE(f.iva.msDataUltAggIva.isEmpty());
    EXPECT_TRUE(f.controparte.msIvaCassaDisabil.isEmpty());
    EXPECT_EQ(f.dettaglio.oiInDett, -1);
}

INSTANTIATE_TEST_SUITE_P(Motori, SalvaTestataTasti,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
