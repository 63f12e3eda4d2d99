// A purchase invoice recorded end to end in the running program over the demo company, on both
// engines: the header saved, the invoice editor opened by the header, two lines typed, the
// editor closed; then the invoice changed and deleted. New invoices given up in their lines give
// their protocol back while it is the register's last.

#include "header/BancoTestata.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/PaginaComandi.h"
#include "scadenziario/frmPNScadenze.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class FatturaCompleta : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        banco->amb.host.ImpostaParametro(QStringLiteral("Ditta.NumAutom"), QStringLiteral("S"));
        esegui(
            QStringLiteral("UPDATE LibriIva SET NumDoc = 41 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                .arg(anno()));
        // The purchase causal asks for payment terms: the posting makes the due dates.
        esegui(QStringLiteral("UPDATE Causali SET ObbCondPag = 'S' WHERE Causale = 'FA'"));
        f = &banco->Finestra<frmPNTest>(QStringLiteral("N"));
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
    }
    void TearDown() override { banco.reset(); }

    QString anno() const { return banco ? QString::number(banco->anno) : QString(); }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    QString messaggi() const { return banco->messaggi.Testi().join(u'|'); }

    // Every row of the books and of the working tables, as text; an account's progressives that
    // are all 0 count as no row.
    QStringList istantanea()
    {
        QStringList righe;
        for (const char *t : { "MovPnTes", "MovPnDett", "MovPnIva", "PdcProg", "Scadenze", "LockGest",
                 "MovPnDettApp", "MovPnIvaApp", "ScadPnApp" }) {
            QSqlQuery q = banco->conn.Interroga(banco->chiave,
                // A progressive's date of last update moves with every posting: its amounts are what
                // must come back.
                QLatin1String(t) == u"PdcProg" ? QStringLiteral(
                    "SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, SaldoIniziale, "
                    "ProgrDare, ProgrAvere FROM PdcProg WHERE COALESCE(SaldoIniziale, 0) <> 0 OR "
                    "COALESCE(ProgrDare, 0) <> 0 OR COALESCE(ProgrAvere, 0) <> 0")
                                               : QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                righe << QLatin1String(t) + u':' + campi.join(u'|');
            }
        }
        righe.sort();
        return righe;
    }

    // A line typed in the editor: account, VAT code, taxable and tax.
    void riga(
        frmPNDettFat &ed, const char *conto, const char *iva, const char *imponibile, const char *imposta)
    {
        ASSERT_EQ(ed.Comando(QStringLiteral("Nuovo")), QString());
        // The account is left as the operator leaves it, so that it is decoded with its kind.
        ed.txt_GotFocus(20);
        ed.txt(20)->setText(QString::fromLatin1(conto).remove(u'-'));
        ed.txt_LostFocus(20);
        ed.txt(30)->setText(QString::fromLatin1(iva));
        ed.txt(40)->setText(QString::fromLatin1(imponibile));
        ed.txt(90)->setText(QString::fromLatin1(imponibile));
        ed.txt(50)->setText(QString::fromLatin1(imposta));
        ed.txt(100)->setText(QString::fromLatin1(imposta));
        ASSERT_EQ(ed.Comando(QStringLiteral("Salva")), QString()) << messaggi().toStdString();
    }

    frmPNDettFat *editor() { return dynamic_cast<frmPNDettFat *>(f->dettaglio.mfrmDettFat.get()); }

    int numeratore()
    {
        return valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'A' AND "
                                     "Pref = '.'")
                          .arg(anno()))
            .toInt();
    }

    // A new purchase invoice saved from the header: its lines editor opens on it.
    frmPNDettFat *acquistoNuovo(const QString &numDoc)
    {
        if (f->ogComPag->Modo() == ModoPagina::Inserimento) {
            banco->messaggi.Rispondi(1);
            f->ButtonComando(QStringLiteral("Annulla"));
        }
        if (f->ogComPag->Modo() != ModoPagina::Ricerca)
            f->ButtonComando(QStringLiteral("Ricerca"));
        f->txt(20)->setText(anno());
        f->txt(10)->setText(QStringLiteral("0"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        banco->RiempiAcquisto(numDoc);
        f->ButtonComando(QStringLiteral("Salva"));
        frmPNDettFat *ed = editor();
        return ed && ed->Caricata() ? ed : nullptr;
    }

    // The operator leaves the lines without saving them (Alt+E) and confirms.
    void abbandona(frmPNDettFat &ed)
    {
        ed.activateWindow();
        QApplication::processEvents();
        banco->messaggi.Rispondi(1);
        Premi(Qt::Key_E, Qt::AltModifier, QStringLiteral("e"), ed.focusWidget() ? ed.focusWidget() : &ed);
        QApplication::processEvents();
        banco->LasciaScattare();
    }

    // The sums of the posted lines of an account as the progressives must hold them.
    QString progressivi(const char *gruppo, const char *mastro, const char *conto)
    {
        const QString dove
            = QStringLiteral("GruppoPartita = '%1' AND MastroPartita = '%2' AND ContoPartita = '%3'")
                  .arg(QLatin1String(gruppo), QLatin1String(mastro), QLatin1String(conto));
        const double dare = valore(
            QStringLiteral("SELECT SUM(Importo) FROM MovPnDett WHERE DareAvere = 'D' AND %1").arg(dove))
                                .toDouble();
        const double avere = valore(
            QStringLiteral("SELECT SUM(Importo) FROM MovPnDett WHERE DareAvere = 'A' AND %1").arg(dove))
                                 .toDouble();
        const QString p
            = QStringLiteral("FROM PdcProg WHERE Anno = %1 AND CoPartGruppo = '%2' AND CoPartMastro = "
                             "'%3' AND CoPartConto = '%4'")
                  .arg(anno(), QLatin1String(gruppo), QLatin1String(mastro), QLatin1String(conto));
        return QStringLiteral("%1/%2 %3/%4")
            .arg(dare)
            .arg(avere)
            .arg(valore(QStringLiteral("SELECT ProgrDare ") + p).toDouble())
            .arg(valore(QStringLiteral("SELECT ProgrAvere ") + p).toDouble());
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

} // namespace

TEST_P(FatturaCompleta, AcquistoRegistratoModificatoECancellato)
{
    const QStringList prima = istantanea();
    f->txt(20)->setText(anno());
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento) << messaggi().toStdString();
    banco->RiempiAcquisto(QStringLiteral("100"));
    f->txt(140)->setText(QStringLiteral("Acquisto merci"));
    f->ButtonComando(QStringLiteral("Salva"));
    frmPNDettFat *ed = editor();
    ASSERT_NE(ed, nullptr) << messaggi().toStdString();
    ASSERT_TRUE(ed->Caricata());
    const QString numero = banco->Testo(10);
    riga(*ed, "04-01-001", "22", "600", "132");
    riga(*ed, "04-02-001", "22", "400", "88");
    ed->Comando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(ed->Caricata()) << messaggi().toStdString();

    const QString dove = QStringLiteral("Anno = %1 AND NumReg = %2").arg(anno(), numero);
    QStringList righe;
    QSqlQuery q = banco->conn.Interroga(banco->chiave,
        QStringLiteral("SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo FROM "
                       "MovPnDett WHERE %1 ORDER BY RigReg")
            .arg(dove));
    while (q.next())
        righe << QStringLiteral("%1:%2%3%4:%5:%6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString())
                     .arg(q.value(5).toDouble());
    EXPECT_EQ(righe,
        (QStringList { QStringLiteral("1:0201201:A:1220"), QStringLiteral("2:0401001:D:600"),
            QStringLiteral("3:0402001:D:400"), QStringLiteral("4:0104001:D:220") }))
        << messaggi().toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT SUM(Imponibile) FROM MovPnIva WHERE %1").arg(dove)).toDouble(), 1000.0);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT SUM(Imposta) FROM MovPnIva WHERE %1").arg(dove)).toDouble(), 220.0);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE %1").arg(dove)).toInt(), 42);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(anno(), numero))
                  .toInt(),
        1);
    EXPECT_EQ(valore(QStringLiteral("SELECT DataScad FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(anno(), numero))
                  .toDate(),
        QDate(banco->anno, 4, 9));
    for (const auto &c : { std::array { "02", "01", "201" }, std::array { "04", "01", "001" },
             std::array { "04", "02", "001" }, std::array { "01", "04", "001" } }) {
        const QString p = progressivi(c[0], c[1], c[2]);
        const QStringList parti = p.split(u' ');
        EXPECT_EQ(parti[0], parti[1]) << c[0] << c[1] << c[2];
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 0);
    // The header goes on to the due dates of the new invoice; leaving them releases the entry.
    ASSERT_TRUE(f->scadenziario.mfrmScadenze && f->scadenziario.mfrmScadenze->Caricata());
    f->scadenziario.mfrmScadenze->Scarica();
    QApplication::processEvents();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0) << messaggi().toStdString();

    // Changed: the first line moved to another cost account; its progressives follow.
    if (f->ogComPag->Modo() != ModoPagina::Visualizza) {
        banco->messaggi.Rispondi(1);
        f->ButtonComando(QStringLiteral("Annulla"));
    }
    f->txt(20)->setText(anno());
    f->txt(10)->setText(numero);
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza) << messaggi().toStdString();
    f->GestDettaglioFat(0, false, 0);
    ed = editor();
    ASSERT_TRUE(ed && ed->Caricata()) << messaggi().toStdString();
    ed->txt(20)->setText(QStringLiteral("04-03-001"));
    ASSERT_EQ(ed->Comando(QStringLiteral("Salva")), QString()) << messaggi().toStdString();
    ed->Comando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(ed->Caricata()) << messaggi().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT GruppoPartita FROM MovPnDett WHERE %1 AND RigReg = 2").arg(dove))
                  .toString(),
        u"04");
    EXPECT_EQ(valore(QStringLiteral("SELECT MastroPartita FROM MovPnDett WHERE %1 AND RigReg = 2").arg(dove))
                  .toString(),
        u"03");
    // Each account's progressives equal the sums of its posted lines, those of the demo's entries too.
    for (const auto &c : { std::array { "04", "03", "001" }, std::array { "04", "01", "001" } }) {
        const QStringList parti = progressivi(c[0], c[1], c[2]).split(u' ');
        EXPECT_EQ(parti[0], parti[1]) << c[0] << c[1] << c[2];
    }
    EXPECT_EQ(progressivi("04", "01", "001").split(u' ')[1], QStringLiteral("0/0"));
    if (f->scadenziario.mfrmScadenze && f->scadenziario.mfrmScadenze->Caricata())
        f->scadenziario.mfrmScadenze->Scarica();
    QApplication::processEvents();

    // Deleted: the books return exactly as they were; the protocol number stays used.
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE %1").arg(dove)).toInt(), 0)
        << messaggi().toStdString();
    const QStringList dopo = istantanea();
    QStringList diverse;
    for (const QString &r : dopo)
        if (!prima.contains(r))
            diverse << QStringLiteral("+ ") + r;
    for (const QString &r : prima)
        if (!dopo.contains(r))
            diverse << QStringLiteral("- ") + r;
    EXPECT_TRUE(diverse.isEmpty()) << diverse.join(u'\n').toStdString();
}

// A new invoice given up in its lines goes with its header and its lock; its protocol, still the
// register's last, goes back to the numerator and the next invoice takes it: no hole is left.
TEST_P(FatturaCompleta, AcquistoAbbandonatoNelleRigheRestituisceIlProtocollo)
{
    frmPNDettFat *ed = acquistoNuovo(QStringLiteral("500"));
    ASSERT_NE(ed, nullptr) << messaggi().toStdString();
    const QString numero = banco->Testo(10);
    ASSERT_EQ(banco->Testo(80), QStringLiteral("42"));
    ASSERT_EQ(numeratore(), 42);
    abbandona(*ed);
    ASSERT_FALSE(ed->Caricata()) << messaggi().toStdString();
    EXPECT_TRUE(messaggi().contains(QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli")))
        << messaggi().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(anno(), numero))
                  .toInt(),
        0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
    EXPECT_EQ(numeratore(), 41) << messaggi().toStdString();

    ed = acquistoNuovo(QStringLiteral("501"));
    ASSERT_NE(ed, nullptr) << messaggi().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(anno(), banco->Testo(10)))
                  .toInt(),
        42);
    EXPECT_EQ(numeratore(), 42);
}

// Another invoice took the next number while the lines were open: the given-up number stays a
// hole, and the numerator is not stepped back under the other's number.
TEST_P(FatturaCompleta, AcquistoAbbandonatoDopoUnAltroLasciaIlNumeratore)
{
    frmPNDettFat *ed = acquistoNuovo(QStringLiteral("500"));
    ASSERT_NE(ed, nullptr) << messaggi().toStdString();
    ASSERT_EQ(numeratore(), 42);
    // Another user's invoice, protocol 43.
    esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
                       "Moneta, Cambio) VALUES (%1, 900, '%1-03-10', 'FA', '.', 43, '%1-03-10', 'Euro', 1)")
            .arg(anno()));
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 43 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
               .arg(anno()));
    abbandona(*ed);
    ASSERT_FALSE(ed->Caricata()) << messaggi().toStdString();
    EXPECT_EQ(numeratore(), 43) << messaggi().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, FatturaCompleta, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);
