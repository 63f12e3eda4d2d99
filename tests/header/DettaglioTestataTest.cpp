// The hand-over of an entry from the real header window to its line editor and back, over the demo
// company: the members each editor receives by their rules, the lock's steps, the paths of the
// return (deleted, read again, due-date schedule, new entry) and the failures on the way in.

#include "header/BancoTestata.h"

#include "fattura/frmPNDettFat.h"
#include "header/DettaglioTestata.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/Transazioni.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "support/ProcessiProva.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The invoice editor's interface as the header uses it, recording what it receives.
class EditorFatturaRegistrato : public EditorDettaglioFat
{
public:
    // Overwritten whole at each Imposta and left alone by Chiudi, so a test can still read what
    // the last hand-over passed after the editor has closed.
    MembriDettFat membri;
    // Counts the hand-overs that got as far as the editor. A refused one leaves the number as it
    // was, and a reused editor goes on from its earlier count.
    int impostazioni = 0;
    bool caricaOk = true;
    // Starts at -9, which is neither of the 0 and 1 the tests expect, so an editor that was not
    // told its rights cannot pass a check by luck.
    int16_t abilRW = -9;
    bool mostrato = false;
    std::function<void()> nelCaricamento;

    void Imposta(const MembriDettFat &m) override
    {
        membri = m;
        ++impostazioni;
    }
    bool Carica() override
    {
        // Calling an empty std::function throws, hence the test before the call. The hook runs
        // before the result is returned, while the header is still waiting for the load.
        if (nelCaricamento)
            nelCaricamento();
        return caricaOk;
    }
    void ImpostaAbilRW(int16_t v) override { abilRW = v; }
    void Mostra() override { mostrato = true; }
    // Plays the operator closing the editor: the flags go to the header in the order lines
    // written, new entry, lines changed, payment at once, then the VAT amount. The shown flag
    // drops first, so that whatever the header does inside the call already finds the editor
    // closed.
    void Chiudi(bool agg, bool inIns, bool modif, bool incAutom, double imposta)
    {
        mostrato = false;
        DopoGestDettaglio(agg, inIns, modif, incAutom, imposta);
    }
};

// The header window, recording where the return goes on instead of going there.
class TestataDettaglio : public frmPNTest
{
public:
    // The steps in the order they were asked for. A test compares the whole list, so a step too
    // many fails as surely as a missing one.
    QStringList seguiti;
    void GestScadenziario() override { seguiti << QStringLiteral("Scadenziario"); }
    void LanCespiti(int16_t m) override { seguiti << QStringLiteral("Cespiti %1").arg(m); }
    void TornaInInsDopo() override { seguiti << QStringLiteral("TornaInIns"); }
};

// Holds what the plain and the parameterised fixtures share. It does not derive from a GoogleTest
// class, so that each fixture can add it beside either ::testing::Test or TestWithParam without
// inheriting Test twice. A fixture must call Prepara before it uses any helper, since banco and f
// are null until then.
class BaseDettaglio
{
protected:
    // Returns false, with nothing built, when PostgreSQL is asked for and no connection string is
    // set. On SQLite it returns true, which is why the fixtures fixed to that engine ignore the
    // result.
    bool Prepara(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        server = motore == MotoreProva::Postgres;
        banco = std::make_unique<BancoTestata>(motore);
        // Both settings and the posted invoice are in place before the window is created and
        // loaded, so that anything it reads at load already sees them.
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        banco->amb.host.ImpostaParametro(QStringLiteral("Ditta.NumAutom"), QStringLiteral("S"));
        PostaFattura();
        f = &banco->Finestra<TestataDettaglio>();
        f->Carica();
        EXPECT_EQ(f->oiLoadOk, 1);
        // The header receives the editor through the returned unique_ptr and owns it; ed is just a
        // way to look at it. It stays null until a hand-over gets as far as creating the editor,
        // so a null ed also tells a test that the way in stopped earlier.
        f->dettaglio.FabbricaDettFat = [this] {
            auto e = std::make_unique<EditorFatturaRegistrato>();
            ed = e.get();
            return e;
        };
        f->show();
        QApplication::processEvents();
        return true;
    }

    QString anno() const { return QString::number(banco->anno); }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    // Gives the first column of the first row, or an invalid QVariant when there is no row. conta
    // turns that into 0, so here a count of 0 may also mean that the query returned nothing.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    // The condition that picks one entry, ready to follow WHERE. It fits the tables with Anno and
    // NumReg columns, such as the headers, the working lines, the posted lines and the locks, and
    // callers add further conditions with AND.
    QString entry(int numero) const
    {
        return QStringLiteral("Anno = %1 AND NumReg = %2").arg(anno()).arg(numero);
    }

    // Invoice 10 of the demo's sales causal to Bianchi Arredamenti, posted in the journal.
    void PostaFattura(const QString &moneta = QStringLiteral("Euro"))
    {
        const QString data = QStringLiteral("'%1-02-10'").arg(anno());
        // The three values are filled in by a single arg call, in one pass: %1 the year, %2 the
        // date, used twice and already quoted, %3 the currency, quoted here.
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
            "Moneta, Cambio, InValuta, BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, 10, "
            "%2, 'FV', 'V', 5, %2, '%3', 1, 'N', 'N', 'N', 'N', 'N')")
                   .arg(anno(), data, moneta));
        const char *righe[] = { "1, '3', '01', '03', '101', 'D', 1220, NULL, NULL, NULL",
            "2, '1', '05', '01', '001', 'A', 1000, '22', 220, NULL",
            "3, '1', '02', '02', '001', 'A', 220, NULL, NULL, 'I'" };
        for (const char *r : righe)
            esegui(QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, Importo, Iva, Imposta, Forzatura) VALUES "
                "(%1, 10, %2)")
                       .arg(anno(), QString::fromLatin1(r)));
        // Without a WHERE this reaches every row of the working table, so it belongs right after
        // the inserts and before the posting.
        esegui(QStringLiteral("UPDATE MovPnDettApp SET ImportoMon = Importo, ImpostaMon = Imposta, RigLiv = "
                              "RigReg, Cambio = 1"));
        esegui(QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, "
                              "ImponibileMon, ImpostaMon) VALUES (%1, 10, 1, '22', 1000, 220, 1000, 220)")
                   .arg(anno()));
        // Comes last, since the header, the lines and the VAT row must all be written before the
        // entry is posted.
        banco->Posta(10);
    }

    // Brings an existing entry into display mode, the starting point of most hand-overs here. It
    // reads the entry from the database, so a test changes rows before the call and overrides the
    // window's fields after it.
    void Mostra(int numero)
    {
        f->txt(20)->setText(anno());
        f->txt(10)->setText(QString::number(numero));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        // Set after the pending timers have fired, so that the test starts with no timed action
        // left over from the search.
        f->miTimAzione = -1;
    }

    // A new entry of the causal, as the operator fills it.
    void Nuova(const QString &causale)
    {
        f->txt(20)->setText(anno());
        // With 0 as its number the search finds no entry and goes to insert mode. The real number
        // is given at the save, so a test reads it back from this box afterwards.
        f->txt(10)->setText(QStringLiteral("0"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
        f->txt(40)->setText(causale);
        f->MostraCausale(true);
        f->txt(140)->setText(QStringLiteral("Nuova registrazione"));
        f->txt(200)->setText(QStringLiteral("Euro"));
        f->txt(210)->setText(QStringLiteral("1"));
    }

    // Every step written on the lock rows from now on: the step, or "-" for a row deleted.
    void RegistraBlocchi()
    {
        // The log gets its own growing Id, because the order of the steps is what the tests
        // compare. The two engines spell such a column differently.
        esegui(server
                ? QStringLiteral("CREATE TABLE RegBlocchi (Id SERIAL PRIMARY KEY, Passo VARCHAR(5))")
                : QStringLiteral(
                    "CREATE TABLE RegBlocchi (Id INTEGER PRIMARY KEY AUTOINCREMENT, Passo VARCHAR(5))"));
        if (server) {
            // One function serves the three events and tells a delete by TG_OP, as NEW has no row
            // to read there. The body is itself a quoted string, so the quotes inside it are
            // doubled.
            esegui(QStringLiteral(
                "CREATE FUNCTION pn_reg_blocchi() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN IF TG_OP = "
                "''DELETE'' THEN INSERT INTO RegBlocchi (Passo) VALUES (''-''); RETURN OLD; END IF; INSERT "
                "INTO RegBlocchi (Passo) VALUES (NEW.Stato); RETURN NEW; END'"));
            esegui(
                QStringLiteral("CREATE TRIGGER pn_reg_blocchi AFTER INSERT OR UPDATE OR DELETE ON LockGest "
                               "FOR EACH ROW EXECUTE FUNCTION pn_reg_blocchi()"));
            return;
        }
        // SQLite ties a trigger to one event, so insert, update and delete each need their own;
        // together they write the same log as the single PostgreSQL function.
        esegui(QStringLiteral("CREATE TRIGGER pn_reg_i AFTER INSERT ON LockGest BEGIN INSERT INTO RegBlocchi "
                              "(Passo) VALUES (NEW.Stato); END"));
        esegui(QStringLiteral("CREATE TRIGGER pn_reg_u AFTER UPDATE ON LockGest BEGIN INSERT INTO RegBlocchi "
                              "(Passo) VALUES (NEW.Stato); END"));
        esegui(QStringLiteral("CREATE TRIGGER pn_reg_d AFTER DELETE ON LockGest BEGIN INSERT INTO RegBlocchi "
                              "(Passo) VALUES ('-'); END"));
    }
    // The steps in the order they happened, from the moment RegistraBlocchi was called. A list of
    // 0, 1 and - means a lock inserted at step 0, moved to step 1 and then deleted. Blanks are
    // trimmed, so a padded value compares equal to the bare step.
    QStringList Blocchi()
    {
        QStringList passi;
        QSqlQuery q = banco->conn.Interroga(
            banco->chiave, QStringLiteral("SELECT Passo FROM RegBlocchi ORDER BY Id"));
        while (q.next())
            passi << q.value(0).toString().trimmed();
        return passi;
    }

    QString Barra() const { return f->findChild<QStatusBar *>()->currentMessage(); }

    std::unique_ptr<BancoTestata> banco;
    TestataDettaglio *f = nullptr;
    // Not owned: the header keeps the editor alive and reuses it for later hand-overs. It stays
    // null in the tests that clear the factory or that stop before an editor is needed.
    EditorFatturaRegistrato *ed = nullptr;
    // True on PostgreSQL. It selects the SQL dialect wherever a test creates tables or triggers of
    // its own.
    bool server = false;
};

// --- the members of the invoice editor --------------------------------------------------------------

struct CasoMembri
{
    const char *nome;
    // Written over the causal's fields once the entry is displayed, so one posted invoice can
    // stand for sales, purchases, credit notes, receipts and payments.
    const char *tipoCausale, *tipoReg, *segnoPrinc;
    // The three places a withholding rate can come from. In the cases the first that is not 0
    // wins, in this order: 4, 2 and 20 give 4, while 0, 0 and 20 give 20.
    double percCF, percCaus, percDitta;
    bool soggetta;
    // With 0 no withholding is expected. With 1 it needs a rate and a causal subject to it. With 2
    // it also needs a separate causal in causRit: the case with 2 and an empty causRit expects 0
    // although the counterpart's rate is 4.
    int16_t ritAutom;
    const char *causRit;
    // Decides together with fattCreaScad whether a new invoice may create due dates. With N it
    // may, with F it may not even if fattCreaScad is S, and with A it may only if fattCreaScad is
    // S. In the cases where it may, obbCondPag is S.
    const char *archivio;
    const char *fattCreaScad;
    const char *obbCondPag;
    // Passed as the first argument of the hand-over, 1 or 0, and expected back in obInIns. None of
    // the cases with an existing entry expects due dates to be created.
    bool nuova;
    bool contrParziale; // the counterpart's own counter-account has only two parts
    bool ivaPerCassa;
    bool stampato; // the journal of the period was printed
    // expected
    int16_t attRitAutom;
    const char *attCausRit;
    double attPerc;
    bool attCreoScad, attGestScad;
    // True when the causal's counter-account, 05-02-001, is expected, false when it is the
    // counterpart's own, 05-01-009.
    bool attContrCausale;
    // 1 lets the lines be changed and 0 makes them read only; among these cases only the printed
    // journal gives 0.
    int16_t attAbilRW;
};

class MembriFattura : public ::testing::TestWithParam<CasoMembri>, public BaseDettaglio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// Takes one posted invoice, bends the header's fields to the case and checks what the editor
// receives. Each case therefore tests the rules of the hand-over by themselves, without needing a
// causal or a counterpart in the database for every combination.
TEST_P(MembriFattura, SecondoLeRegole)
{
    const CasoMembri &c = GetParam();
    // These two flags live on the entry's row, so they are written before Mostra reads it. The
    // fields below are set after it, because loading the entry would fill them again.
    esegui(QStringLiteral("UPDATE MovPnTes SET IvaPerCassa = '%1', StatoGio = %2 WHERE %3")
               .arg(c.ivaPerCassa ? u"S" : u"N", c.stampato ? u"'S'" : u"NULL", entry(10)));
    Mostra(10);
    f->causale.msTipoCausale = QString::fromLatin1(c.tipoCausale);
    f->causale.msTipoReg = QString::fromLatin1(c.tipoReg);
    f->causale.msSegnoPrinc = QString::fromLatin1(c.segnoPrinc);
    f->controparte.mdPercRitAccCF = c.percCF;
    f->causale.mdPercRitAccCaus = c.percCaus;
    f->controparte.mdPercRitAccDitta = c.percDitta;
    f->causale.mbSoggRitAcc = c.soggetta;
    f->impostazioni.miRitAccFornAutom = c.ritAutom;
    f->causale.msCausRit = QString::fromLatin1(c.causRit);
    f->osTipoArcPn = QString::fromLatin1(c.archivio);
    f->impostazioni.msFattCreaScad = QString::fromLatin1(c.fattCreaScad);
    f->causale.msObbCondPag = QString::fromLatin1(c.obbCondPag);
    // The two counter-accounts differ in their second and third parts, so the joined text compared
    // below shows which one was taken, and would also show a mixture of the two.
    f->controparte.msGruppoContr = QStringLiteral("05");
    f->controparte.msMastroContr = QStringLiteral("01");
    f->controparte.msContoContr = c.contrParziale ? QString() : QStringLiteral("009");
    f->causale.msCoPartGruppo = QStringLiteral("05");
    f->causale.msCoPartMastro = QStringLiteral("02");
    f->causale.msCoPartConto = QStringLiteral("001");
    // The ordinary and the cash-basis VAT accounts differ only in the middle part, 02 against 03,
    // so checking osMastroIva is enough to know which was passed.
    f->causale.msGruppoIva = QStringLiteral("02");
    f->causale.msMastroIva = QStringLiteral("02");
    f->causale.msContoIva = QStringLiteral("001");
    f->causale.msGruppoIvaCassa = QStringLiteral("02");
    f->causale.msMastroIvaCassa = QStringLiteral("03");
    f->causale.msContoIvaCassa = QStringLiteral("001");
    // Setting the fields directly must not count as an edit. With changes pending, the hand-over
    // would have to deal with them first and the case would test something else.
    ASSERT_FALSE(f->InVar());

    f->GestDettaglioFat(c.nuova ? 1 : 0, true, 0);
    ASSERT_NE(ed, nullptr);
    const MembriDettFat &m = ed->membri;
    EXPECT_EQ(m.oiRitAccFornAutom, c.attRitAutom);
    EXPECT_EQ(m.osCausRit, QString::fromLatin1(c.attCausRit));
    EXPECT_DOUBLE_EQ(m.odPercRitAcc, c.attPerc);
    EXPECT_EQ(m.obCreoScad, c.attCreoScad);
    EXPECT_EQ(m.obGestScad, c.attGestScad);
    EXPECT_EQ(m.obInIns, c.nuova);
    EXPECT_EQ(m.osCoPartGruppo + m.osCoPartMastro + m.osCoPartConto,
        c.attContrCausale ? QStringLiteral("0502001") : QStringLiteral("0501009"));
    EXPECT_EQ(m.osMastroIva, c.ivaPerCassa ? QStringLiteral("03") : QStringLiteral("02"));
    EXPECT_EQ(ed->abilRW, c.attAbilRW);
    EXPECT_TRUE(ed->mostrato);
    // While the editor is open the header is disabled and oiInDett is 1. This pair is the sign of
    // an entry in detail, and every way back has to undo both.
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
    EXPECT_EQ(m.ofrmTest, f);
    EXPECT_EQ(m.osNumReg, QStringLiteral("10"));
    EXPECT_EQ(m.osClieForn, QStringLiteral("01-03-101"));
    EXPECT_EQ(m.oiTipoConto, 3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casi, MembriFattura, ::testing::Values(
    //          nome                         tipo  reg  segno  cf  caus ditta sogg aut causRit arc  fcs  obb  nuova parz  cassa stamp  aut  causRit perc creo gest contrCau rw
    CasoMembri{ "VenditaRitenutaDelCliente", "V",  "V", "D",   4,  2,   20,   true, 1, "",     "N", "N", "S", true, false, false, false, 1,  "",     4,   true, false, false, 1 },
    CasoMembri{ "AcquistoCausaleSeparata",   "A",  "A", "A",   0,  2,   20,   true, 2, "RIT",  "N", "N", "S", false,false, false, false, 2,  "RIT",  2,   false,false, false, 1 },
    CasoMembri{ "PercentualeDellaDitta",     "A",  "A", "A",   0,  0,   20,   true, 1, "",     "N", "N", "N", true, false, false, false, 1,  "",     20,  false,false, false, 1 },
    CasoMembri{ "NotaDiCreditoAcquisto",     "A",  "A", "D",   4,  2,   20,   true, 1, "",     "N", "N", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "SeparataSenzaCausale",      "A",  "A", "A",   4,  0,   0,    true, 2, "",     "N", "N", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "NonSoggetta",               "V",  "V", "D",   4,  0,   0,    false,1, "",     "N", "N", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "NessunaPercentuale",        "V",  "V", "D",   0,  0,   0,    true, 1, "",     "N", "N", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "RitenutaNonRichiesta",      "V",  "V", "D",   4,  0,   0,    true, 0, "",     "N", "N", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "ExtracontabileSenzaScad",   "V",  "V", "D",   0,  0,   0,    false,0, "",     "F", "S", "S", true, false, false, false, 0,  "",     0,   false,false, false, 1 },
    CasoMembri{ "AppoggioSenzaFattCreaScad", "V",  "V", "D",   0,  0,   0,    false,0, "",     "A", "N", "S", true, false, false, false, 0,  "",     0,   false,false, false, 1 },
    CasoMembri{ "AppoggioConFattCreaScad",   "V",  "V", "D",   0,  0,   0,    false,0, "",     "A", "S", "S", true, false, false, false, 0,  "",     0,   true, false, false, 1 },
    CasoMembri{ "EsistenteMaiScad",          "V",  "V", "D",   0,  0,   0,    false,0, "",     "N", "N", "S", false,false, false, false, 0,  "",     0,   false,false, false, 1 },
    CasoMembri{ "IncassoDaGestire",          "IS", "V", "D",   0,  0,   0,    false,0, "",     "N", "N", "N", false,false, false, false, 0,  "",     0,   false,true,  false, 1 },
    CasoMembri{ "PagamentoInAppoggio",       "PS", "A", "A",   0,  0,   0,    false,0, "",     "A", "S", "N", false,false, false, false, 0,  "",     0,   false,false, false, 1 },
    CasoMembri{ "ContropartitaIncompleta",   "V",  "V", "D",   0,  0,   0,    false,0, "",     "N", "N", "N", false,true,  false, false, 0,  "",     0,   false,false, true,  1 },
    CasoMembri{ "IvaPerCassa",               "V",  "V", "D",   0,  0,   0,    false,0, "",     "N", "N", "N", false,false, true,  false, 0,  "",     0,   false,false, false, 1 },
    CasoMembri{ "GiornaleStampato",          "V",  "V", "D",   0,  0,   0,    false,0, "",     "N", "N", "N", false,false, false, true,  0,  "",     0,   false,false, false, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });
// clang-format on

class DettaglioFattura : public ::testing::Test, public BaseDettaglio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// Regression: the counterpart data of a new entry reached the next, saved entry through the
// reused editor.
TEST_F(DettaglioFattura, UnaRegistrazioneEsistenteNonRiceveIDatiDellaNuovaPrecedente)
{
    Mostra(10);
    // Set after the entry is shown and before the first hand-over, so that the first editor really
    // receives them. Without that the emptiness checked in the second round would prove nothing.
    f->controparte.msGruppoCFColl = QStringLiteral("02");
    f->controparte.msMastroCFColl = QStringLiteral("01");
    f->controparte.msContoCFColl = QStringLiteral("201");
    f->causale.mbRevCharge = true;
    f->causale.msRevCharge = QStringLiteral("S");
    f->causale.msImportNoCee = QStringLiteral("S");
    f->GestDettaglioFat(1, true, 0);
    ASSERT_NE(ed, nullptr);
    // Kept to show that the second hand-over uses the same object. Only then could a member that
    // is not reset carry its old value across.
    EditorFatturaRegistrato *primo = ed;
    EXPECT_EQ(ed->membri.osCoPartContoCFColl, QStringLiteral("201"));
    EXPECT_EQ(ed->membri.osImportNoCee, QStringLiteral("S"));
    // Closes as an existing entry with its lines written, so the header row stays and can be
    // handed over again.
    ed->Chiudi(true, false, false, false, 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);

    f->GestDettaglioFat(0, true, 0);
    EXPECT_EQ(ed, primo);
    EXPECT_EQ(ed->impostazioni, 2);
    EXPECT_TRUE(ed->membri.osCoPartGruppoCFColl.isEmpty());
    EXPECT_TRUE(ed->membri.osCoPartMastroCFColl.isEmpty());
    EXPECT_TRUE(ed->membri.osCoPartContoCFColl.isEmpty());
    EXPECT_TRUE(ed->membri.osRevCharge.isEmpty());
    EXPECT_FALSE(ed->membri.obRevCharge);
    EXPECT_FALSE(ed->membri.obInIns);
    // This member goes back to N and not to an empty text, unlike the others.
    EXPECT_EQ(ed->membri.osImportNoCee, QStringLiteral("N"));
}

TEST_F(DettaglioFattura, RigaUnoDellaNuovaERigheIvaAutomaticheTolte)
{
    Mostra(10);
    f->GestDettaglioFat(0, false, 0);
    // The automatic VAT line of the posted invoice is not in the working copy.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10)), 2);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10) + QStringLiteral(" AND Forzatura = 'I'")), 0);
    // Closed with nothing written and not as a new entry, so entry 10 survives for the second half
    // of the test.
    ed->Chiudi(false, false, false, false, 0);

    f->GestDettaglioFat(1, false, 0);
    // A new entry: nothing copied, line 1 written from the boxes.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10)), 1);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT ContoPartita FROM MovPnDettApp WHERE %1 AND RigReg = 1").arg(entry(10)))
            .toString(),
        QStringLiteral("101"));
}

// Regression: the automatic VAT line a posted invoice drops at the hand-over was deleted without a
// look at the lock, so a lock the administrator's utility removed meanwhile went unseen, and the
// lines opened on an entry no longer this program's.
TEST_F(DettaglioFattura, SenzaIlBloccoLaRigaIvaAutomaticaRestaELeRigheNonSiAprono)
{
    // The entry is shown first, and the trigger is added only for the hand-over. Moving the lock
    // from step 0 to step 1 is an update, so the row vanishes at that very step and whatever
    // follows finds no lock.
    Mostra(10);
    // The utility removes the lock as soon as the hand-over has loaded the working copy.
    esegui(
        QStringLiteral("CREATE TRIGGER pn_utility AFTER UPDATE ON LockGest BEGIN DELETE FROM LockGest; END"));
    f->GestDettaglioFat(0, false, 0);
    // Either outcome will do: no editor was created, or one was created and not shown.
    EXPECT_FALSE(ed && ed->mostrato);
    // The VAT line is still in the working copy, which shows that the delete did not go through
    // without the lock.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10) + QStringLiteral(" AND Forzatura = 'I'")), 1);
    const QStringList detti = banco->messaggi.Testi();
    // Exactly one message about the lost lock, and below none about the VAT line: the operator is
    // told the cause once and not a second, misleading failure.
    EXPECT_EQ(detti.filter(QStringLiteral("non è più tenuta da questo programma")).size(), 1)
        << detti.join(u'|').toStdString();
    EXPECT_TRUE(detti.filter(QStringLiteral("riga IVA automatica")).isEmpty())
        << detti.join(u'|').toStdString();
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

// Regression: a failed line 1 of a new invoice left the lock and a header without lines.
TEST_F(DettaglioFattura, RigaUnoNonScrittaTogliePureLaTestataEIlBlocco)
{
    Mostra(10);
    // Every insert into the working lines now fails. The trigger has to come after Prepara, which
    // itself fills this table when it posts the invoice.
    esegui(QStringLiteral("CREATE TRIGGER pn_guasto BEFORE INSERT ON MovPnDettApp BEGIN SELECT RAISE(ABORT, "
                          "'guasto'); END"));
    f->GestDettaglioFat(1, false, 0);
    EXPECT_FALSE(ed->mostrato);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(10)), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

// The geometry the editor hands back as it closes is kept for the next detail window.
TEST_F(DettaglioFattura, GeometriaRestituitaDallEditor)
{
    Mostra(10);
    f->GestDettaglioFat(0, false, 0);
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(ed->RestituisciGeometria);
    // Four different numbers, so that two swapped arguments would show. The order is width,
    // height, left, top.
    ed->RestituisciGeometria(9000, 7000, 120, 240);
    EXPECT_EQ(f->dettaglio.olFormDettWidth, 9000);
    EXPECT_EQ(f->dettaglio.olFormDettHeight, 7000);
    EXPECT_EQ(f->dettaglio.olFormDettLeft, 120);
    EXPECT_EQ(f->dettaglio.olFormDettTop, 240);
    ed->Chiudi(true, false, true, false, 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

// Regression: an editor that failed to load kept the header "in detail", refusing every later
// hand-over.
TEST_F(DettaglioFattura, EditorCheNonSiCaricaRestituisceLaTestata)
{
    Mostra(10);
    // This first round is needed to create the editor, as ed is null before it; only then can its
    // load be told to fail.
    f->GestDettaglioFat(0, false, 0);
    ed->Chiudi(true, false, false, false, 0);
    ed->caricaOk = false;
    f->GestDettaglioFat(0, false, 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    // The failed load gives back the lock but must leave the header row, since this entry was
    // already saved.
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(10)), 1);
    ed->caricaOk = true;
    // The proof that the header is free again: the same editor, now able to load, opens at the
    // next request.
    f->GestDettaglioFat(0, false, 0);
    EXPECT_TRUE(ed->mostrato);
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
}

// The second call must return before it touches the editor or the lock: the count of Imposta calls
// stays at 1 and there is still a single lock row.
TEST_F(DettaglioFattura, UnSecondoPassaggioMentreLEditorEApertoNonFaNulla)
{
    Mostra(10);
    f->GestDettaglioFat(0, false, 0);
    ASSERT_EQ(ed->impostazioni, 1);
    f->GestDettaglioFat(0, false, 0);
    EXPECT_EQ(ed->impostazioni, 1);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 1);
}

// Without a stand-in the header opens the real invoice editor over the entry's lines from 2 on.
TEST_F(DettaglioFattura, SenzaSostitutoApreLEditorDellaFattura)
{
    // With no factory the header has to build its own editor. The member ed stays null here, and
    // the local variable of the same name below refers to the real window.
    f->dettaglio.FabbricaDettFat = nullptr;
    Mostra(10);
    f->GestDettaglioFat(0, false, 0);
    // The header keeps the editor under its interface type. The cast gives null if another kind
    // was created, which the next line catches.
    auto *ed = dynamic_cast<frmPNDettFat *>(f->dettaglio.mfrmDettFat.get());
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_TRUE(ed->Caricata());
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
    EXPECT_NE(Barra(), QStringLiteral("La gestione delle righe della fattura non è ancora disponibile"));
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 1);
    // Line 1, the customer's, is not shown, nor the automatic VAT line left out of the working copy.
    EXPECT_EQ(ed->LinPag().Modello().rowCount(), 1);
    EXPECT_EQ(ed->txt(10)->text(), QStringLiteral("2"));
    EXPECT_EQ(ed->membri.osCausale, QStringLiteral("FV"));
    EXPECT_EQ(ed->oiAbilRW, 1);
    // Closes by the editor's own command instead of calling the return directly, so the whole way
    // back to the header is covered.
    ed->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(ed->Caricata());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(10)), 1) << "a saved entry stays";
}

// A new invoice: the editor opens over line 1 alone, which it does not show, and offers the
// payment at once of a new sale.
TEST_F(DettaglioFattura, NuovaFatturaApreLEditorVuotoConIncasso)
{
    f->dettaglio.FabbricaDettFat = nullptr;
    Mostra(10);
    f->GestDettaglioFat(1, false, 0);
    auto *ed = dynamic_cast<frmPNDettFat *>(f->dettaglio.mfrmDettFat.get());
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(ed->Caricata());
    EXPECT_TRUE(ed->membri.obInIns);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10)), 1);
    EXPECT_EQ(ed->LinPag().Modello().rowCount(), 0);
    // The payment command is offered for a causal of type V with sign D, so the test first makes
    // sure that the demo's causal still is one.
    ASSERT_EQ(f->causale.msTipoCausale, QStringLiteral("V"));
    ASSERT_EQ(f->causale.msSegnoPrinc, QStringLiteral("D"));
    EXPECT_TRUE(ed->Pulsante(QStringLiteral("Incasso"))->isVisible());
    ed->RicUltNum();
    EXPECT_EQ(ed->txt(10)->text(), QStringLiteral("2"));
}

// An edit that cannot be saved must stop the hand-over before anything is taken. That ed is still
// null shows that no editor was created, and the empty LockGest that no lock was left.
TEST_F(DettaglioFattura, ModificheNonSalvabiliFermanoIlPassaggio)
{
    Mostra(10);
    f->txt(140)->setText(QStringLiteral("cambiata"));
    f->Pulsante(QStringLiteral("Salva"))->setEnabled(false);
    f->GestDettaglioFat(0, false, 0);
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral(
            "Dati modificati ma salvataggio disabilitato.\r\nAnnullare le modifiche prima di passare "
            "nel dettaglio"));
    EXPECT_EQ(ed, nullptr);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

// With VAT on a cash basis, an invoice whose lines changed and whose VAT is 0 is no cash-basis one.
TEST_F(DettaglioFattura, IvaPerCassaTolteSeLImpostaENulla)
{
    esegui(QStringLiteral("UPDATE MovPnTes SET IvaPerCassa = 'S' WHERE %1").arg(entry(10)));
    Mostra(10);
    // The option is set on the window after the entry is shown. The flag on the entry was written
    // to the table before, so that Mostra reads it.
    f->impostazioni.msIvaCassaAttiva = QStringLiteral("S");
    f->GestDettaglioFat(0, false, 0);
    // Lines changed and VAT 0: the flag must turn to N in the table itself.
    ed->Chiudi(true, false, true, false, 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT IvaPerCassa FROM MovPnTes WHERE %1").arg(entry(10))).toString(),
        QStringLiteral("N"));
    f->GestDettaglioFat(0, false, 0);
    // The first round left N, so S is written again. With VAT at 22 the same close must leave it
    // alone, which shows that the amount decides and not the change by itself.
    esegui(QStringLiteral("UPDATE MovPnTes SET IvaPerCassa = 'S' WHERE %1").arg(entry(10)));
    ed->Chiudi(true, false, true, false, 22);
    EXPECT_EQ(valore(QStringLiteral("SELECT IvaPerCassa FROM MovPnTes WHERE %1").arg(entry(10))).toString(),
        QStringLiteral("S"));
}

// --- the general-ledger editor ------------------------------------------------------------------

class DettaglioDiversi : public ::testing::Test, public BaseDettaglio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// Pressing Dettaglio on an unsaved entry saves it first, and that save may open the lines as well.
// The exact list 0 and 1 shows that the lock was taken once, as a second opening would have added
// steps.
TEST_F(DettaglioDiversi, DettaglioSuNuovaNonSalvataSalvaEApreUnaVolta)
{
    RegistraBlocchi();
    Nuova(QStringLiteral("GIR"));
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->obInIns);
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
}

TEST_F(DettaglioDiversi, MembriDellEditor)
{
    // Entry 2 is one of the demo's own, under causal GIR with two lines, so nothing has to be
    // posted for it.
    Mostra(2);
    f->causale.msPartGruppo = QStringLiteral("01");
    f->causale.msPartMastro = QStringLiteral("02");
    f->causale.msPartConto = QStringLiteral("001");
    f->causale.msCoPartGruppo = QStringLiteral("01");
    f->causale.msCoPartMastro = QStringLiteral("01");
    f->causale.msCoPartConto = QStringLiteral("001");
    // The counterpart's own counter-account goes only to the invoice editor.
    f->controparte.msGruppoContr = QStringLiteral("05");
    f->controparte.msMastroContr = QStringLiteral("01");
    f->controparte.msContoContr = QStringLiteral("009");
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    const frmPNDettDiv &d = *f->dettaglio.mfrmDettDiv;
    EXPECT_EQ(d.osAnno, banco->anno);
    EXPECT_EQ(d.osNumReg, 2);
    EXPECT_EQ(d.osCausale, QStringLiteral("GIR"));
    EXPECT_EQ(d.osPartGruppo + d.osPartMastro + d.osPartConto, QStringLiteral("0102001"));
    EXPECT_EQ(d.osCoPartGruppo + d.osCoPartMastro + d.osCoPartConto, QStringLiteral("0101001"));
    EXPECT_TRUE(d.obCreoScad);
    EXPECT_FALSE(d.obInIns);
    // The editor works under the header's lock and takes none of its own, so both must hold the
    // same lock record, and it must not be empty.
    EXPECT_EQ(d.osRecLock, f->msRecLock);
    EXPECT_FALSE(d.osRecLock.isEmpty());
    EXPECT_EQ(d.osMonOper, QStringLiteral("*"));
    EXPECT_EQ(d.oiNumDecMon, 2);
    EXPECT_EQ(d.ofrmTest, f);
    EXPECT_EQ(d.oiAbilRW, 1);
}

struct CasoLetturaDiversi
{
    const char *nome;
    bool stampato;
    bool incassate; // a due date collected by the entry
    // The expected oiAbilRW: 1 to change the lines, 0 to just read them. Either of the two
    // conditions is enough to give 0.
    int16_t atteso;
};

class LetturaDiversi : public ::testing::TestWithParam<CasoLetturaDiversi>, public BaseDettaglio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// The state is written to the tables before the entry is shown. A due date counts as collected by
// the entry when AnnoInc and NumRegInc point to it, here to number 2.
TEST_P(LetturaDiversi, SolaLetturaSecondoLoStato)
{
    const CasoLetturaDiversi &c = GetParam();
    if (c.stampato)
        esegui(QStringLiteral("UPDATE MovPnTes SET StatoGio = 'S' WHERE %1").arg(entry(2)));
    if (c.incassate)
        esegui(
            QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoInc, NumRegInc) VALUES (%1, 1, %1, 2)")
                .arg(anno()));
    Mostra(2);
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    EXPECT_EQ(f->dettaglio.mfrmDettDiv->oiAbilRW, c.atteso);
}

INSTANTIATE_TEST_SUITE_P(Casi, LetturaDiversi,
    ::testing::Values(CasoLetturaDiversi { "Modificabile", false, false, 1 },
        CasoLetturaDiversi { "GiornaleStampato", true, false, 0 },
        CasoLetturaDiversi { "ScadenzeIncassate", false, true, 0 }),
    [](const auto &info) { return std::string(info.param.nome); });

// Regression: an editor that failed to load kept the header "in detail", refusing every later
// hand-over.
TEST_F(DettaglioDiversi, EditorCheNonSiCaricaRestituisceLaTestata)
{
    Mostra(2);
    const QString tabella = f->osFilePNDetApp;
    // A table that does not exist makes the load of the editor fail. The right name is kept aside
    // and put back for the second attempt.
    f->osFilePNDetApp = QStringLiteral("NessunaApp");
    f->GestDettaglioDiv(0, true, 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(banco->messaggi.Messaggi().empty());
    // Here the failed editor must be gone altogether, and the loop below checks that it is not
    // left in the list of loaded windows either.
    EXPECT_FALSE(f->dettaglio.mfrmDettDiv);
    for (Finestra *w : Finestra::Caricate())
        EXPECT_NE(w->Nome(), QStringLiteral("frmPNDettDiv"));
    f->osFilePNDetApp = tabella;
    f->GestDettaglioDiv(0, false, 0);
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
}

// --- the paths of the return ---------------------------------------------------------------------

enum class Editor { Fattura, Diversi };

// One way of closing an editor and where the header must go next. The flags agg, inIns and modif
// say whether lines were written, whether the entry is new and whether the lines changed.
struct CasoRitorno
{
    const char *nome;
    Editor editor;
    bool agg, inIns, modif;
    bool incAutomOCreoScad; // "Incasso" for the invoice editor, due dates asked for the other
    const char *obbCondPagOInsoluto; // msObbCondPag for invoices, msRegInsoluto otherwise
    // True switches off the automatic return to a new entry, so a new entry closes with no further
    // step.
    bool noInsAutom;
    bool condizioni; // payment terms on the header
    // An empty text means that the header just goes back to display. Cancellata means that the
    // entry itself is gone, as for a new entry closed with no lines written.
    const char *seguito; // "", "Scadenziario", "TornaInIns", "Cancellata"
    // Compared only when the schedule is the expected step: true after a new entry, false after a
    // change to an existing one.
    bool scadDopoIns;
};

class RitornoDettaglio : public ::testing::TestWithParam<CasoRitorno>, public BaseDettaglio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// Closes either editor with the flags of the case and reads the recorded step. For example, a new
// invoice with lines written, payment terms present and terms required goes to the schedule. With
// payment at once it goes to a new entry instead, and without payment terms on an existing invoice
// nothing follows.
TEST_P(RitornoDettaglio, ProsegueSecondoIFlag)
{
    const CasoRitorno &c = GetParam();
    const int numero = c.editor == Editor::Fattura ? 10 : 2;
    if (c.condizioni)
        esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'BB30' WHERE %1").arg(entry(numero)));
    // The column and the causal depend on the editor: ObbCondPag of FV for invoices, RegInsoluto
    // of GIR for the others. It is written before Mostra so that the window reads it along with
    // the entry.
    esegui(QStringLiteral("UPDATE Causali SET %1 = '%2' WHERE Causale = '%3'")
               .arg(c.editor == Editor::Fattura ? u"ObbCondPag" : u"RegInsoluto",
                   QString::fromLatin1(c.obbCondPagOInsoluto), c.editor == Editor::Fattura ? u"FV" : u"GIR"));
    Mostra(numero);
    f->impostazioni.mbTornaInIns = !c.noInsAutom;
    if (c.editor == Editor::Fattura) {
        // Checks that the value really came through from the table; otherwise the case would run
        // on the demo's default.
        ASSERT_EQ(f->causale.msObbCondPag, QString::fromLatin1(c.obbCondPagOInsoluto));
        f->GestDettaglioFat(c.inIns ? 1 : 0, false, 0);
        ASSERT_TRUE(ed && ed->mostrato);
        ed->Chiudi(c.agg, c.inIns, c.modif, c.incAutomOCreoScad, 220);
    } else {
        ASSERT_EQ(f->causale.msRegInsoluto, QString::fromLatin1(c.obbCondPagOInsoluto));
        f->GestDettaglioDiv(c.inIns ? 1 : 0, false, 0);
        ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
        EXPECT_EQ(f->dettaglio.mfrmDettDiv->obInIns, c.inIns);
        // The order differs from the invoice editor's: lines written, due dates asked for, lines
        // changed. Whether the entry is new is not passed, as this editor holds it in obInIns.
        f->dettaglio.mfrmDettDiv->RitornaAllaTestata(c.agg, c.incAutomOCreoScad, c.modif);
    }
    // Steps that follow the close may wait on a timer, so they are let through before anything is
    // checked.
    banco->LasciaScattare();
    const QString seguito = QString::fromLatin1(c.seguito);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    if (seguito == u"Cancellata") {
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 0);
        EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(numero)), 0);
        EXPECT_TRUE(f->seguiti.isEmpty());
        return;
    }
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 1);
    // The whole list is compared, so the header must take one step at most after the close.
    EXPECT_EQ(f->seguiti, seguito.isEmpty() ? QStringList {} : QStringList { seguito });
    if (seguito == u"Scadenziario") {
        EXPECT_EQ(f->scadenziario.mbScadDopoIns, c.scadDopoIns);
    }
    if (seguito == u"TornaInIns") {
        EXPECT_EQ(f->scadenziario.msCausaleTornaIns, f->txt(40)->text());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casi, RitornoDettaglio, ::testing::Values(
    //           nome                            editor           agg    inIns  modif  inc/creo obb/ins noIns  cond   seguito         scadDopoIns
    CasoRitorno{ "FatturaNuovaSenzaRighe",       Editor::Fattura, false, true,  false, false,   "S",    false, true,  "Cancellata",   false },
    CasoRitorno{ "FatturaNuovaConCondizioni",    Editor::Fattura, true,  true,  true,  false,   "S",    false, true,  "Scadenziario", true },
    CasoRitorno{ "FatturaNuovaSenzaObbligo",     Editor::Fattura, true,  true,  true,  false,   "N",    false, true,  "TornaInIns",   false },
    CasoRitorno{ "FatturaNuovaNoInsAutom",       Editor::Fattura, true,  true,  true,  false,   "N",    true,  true,  "",             false },
    CasoRitorno{ "FatturaEsistenteNonCambiata",  Editor::Fattura, true,  false, false, false,   "S",    false, true,  "",             false },
    CasoRitorno{ "FatturaEsistenteCambiata",     Editor::Fattura, true,  false, true,  false,   "S",    false, true,  "Scadenziario", false },
    CasoRitorno{ "FatturaIncassoImmediato",      Editor::Fattura, true,  true,  false, true,    "S",    false, true,  "TornaInIns",   false },
    CasoRitorno{ "FatturaSenzaCondizioni",       Editor::Fattura, true,  false, true,  false,   "S",    false, false, "",             false },
    CasoRitorno{ "DiversiNuovaSenzaRighe",       Editor::Diversi, false, true,  false, false,   "N",    false, false, "Cancellata",   false },
    CasoRitorno{ "DiversiScadenzeChieste",       Editor::Diversi, true,  true,  true,  true,    "N",    false, false, "Scadenziario", true },
    CasoRitorno{ "DiversiInsolutoCambiato",      Editor::Diversi, true,  false, true,  false,   "S",    false, false, "Scadenziario", false },
    CasoRitorno{ "DiversiInsolutoNonCambiato",   Editor::Diversi, true,  false, false, false,   "S",    false, false, "",             false },
    CasoRitorno{ "DiversiNuovaTornaInIns",       Editor::Diversi, true,  true,  true,  false,   "N",    false, false, "TornaInIns",   false },
    CasoRitorno{ "DiversiNuovaNoInsAutom",       Editor::Diversi, true,  true,  true,  false,   "N",    true,  false, "",             false },
    CasoRitorno{ "DiversiEsistente",             Editor::Diversi, true,  false, true,  false,   "N",    false, false, "",             false }),
    [](const auto &info) { return std::string(info.param.nome); });
// clang-format on

// --- the lock's steps, on both engines -------------------------------------------------------------

class BloccoDettaglio : public ::testing::TestWithParam<MotoreProva>, public BaseDettaglio
{
protected:
    // The recording starts last, so that steps taken while the bench is prepared do not appear in
    // the lists. When the engine is missing, GTEST_SKIP returns before RegistraBlocchi would use a
    // bench that was not built.
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        RegistraBlocchi();
    }
    void SalvaCambioInDollari(const QString &cambio);
    // A new entry saved, its lines open with one line typed; `numero` its registration number.
    void NuovaConUnaRiga(int &numero)
    {
        // The number comes back through the reference because a function with ASSERT macros must
        // return void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, so that a failure in here
        // also ends the test.
        Nuova(QStringLiteral("GIR"));
        f->ButtonComando(QStringLiteral("Salva"));
        ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
        numero = f->txt(10)->text().toInt();
        ASSERT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 1);
        // The line goes straight into the working table, as if typed and not yet committed, so a
        // test can check whether giving up the entry takes it away.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES (%1, %2, 1, 1, '1', "
            "'01', '02', '001', 'D', 5, 5)")
                   .arg(anno())
                   .arg(numero));
    }
};

TEST_P(BloccoDettaglio, NuovaRegistrazioneSalvataApreLeRigheBloccata)
{
    Nuova(QStringLiteral("GIR"));
    f->ButtonComando(QStringLiteral("Salva"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza)
        << banco->messaggi.Testi().join(u'|').toStdString();
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->obInIns);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
    // Step 0 is the insert of the lock and step 1 its move once the lines can open. The last check
    // reads the row itself and finds it still at 1 while the editor is open.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
    const int numero = f->txt(10)->text().toInt();
    EXPECT_EQ(f->dettaglio.mfrmDettDiv->osNumReg, numero);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Stato FROM LockGest WHERE %1").arg(entry(numero))).toString(), u"1");
}

// An abandoned new entry leaves no header, no working line and no lock.
TEST_P(BloccoDettaglio, NuovaAbbandonataNonLasciaNulla)
{
    int numero = 0;
    ASSERT_NO_FATAL_FAILURE(NuovaConUnaRiga(numero));
    // The answer is queued before the window asks. 1 goes ahead with leaving, where the test of
    // the close box uses 2 to stay.
    banco->messaggi.Rispondi(1);
    f->dettaglio.mfrmDettDiv->Scarica();
    banco->LasciaScattare();
    // The lock is carried on to the delete (step "6") and goes with the header, never before it.
    EXPECT_EQ(Blocchi(),
        (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("-") }));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(numero)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(f->seguiti.isEmpty());
}

// Regression: a new entry whose lines could not be opened kept its header and its lock at step "0",
// on which its own user was then refused. It goes whole, and its number with it.
TEST_P(BloccoDettaglio, NuovaSenzaRigheApertePortaViaTutto)
{
    // The staging of the due dates it pays fails.
    f->osFilePNPagScadApp = QStringLiteral("ScadPnAppSconosciuta");
    Nuova(QStringLiteral("GIR"));
    // Worked out before the save: the highest number of the year plus 1. It cannot be read from
    // the table afterwards, because the failed entry must leave nothing there.
    const int numero
        = valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno())).toInt() + 1;
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Salva"));
    banco->LasciaScattare();
    EXPECT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_FALSE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    // Step 1 is missing, since the lines never opened: the lock goes from 0 straight to the delete
    // step and away.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("-") }));
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());

    // The next new entry draws the same number and its lines open.
    f->osFilePNPagScadApp.clear();
    Nuova(QStringLiteral("GIR"));
    f->ButtonComando(QStringLiteral("Salva"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible())
        << banco->messaggi.Testi().join(u'|').toStdString();
    // Drawing the same number again shows that the failed attempt used none up and left no gap.
    EXPECT_EQ(f->txt(10)->text().toInt(), numero);
}

// The lines' close box on a new entry asks first; on "Annulla" the lines, the header and its lock
// stay as they were, and the header waits for the lines.
TEST_P(BloccoDettaglio, NuovaChiusaDallaCasellaSenzaConfermaResta)
{
    int numero = 0;
    ASSERT_NO_FATAL_FAILURE(NuovaConUnaRiga(numero));
    banco->messaggi.Rispondi(2);
    // Goes through the window's close event, as the close box does, and not through Scarica, so
    // the question has to be asked on this road too.
    f->dettaglio.mfrmDettDiv->close();
    banco->LasciaScattare();
    EXPECT_EQ(
        banco->messaggi.Ultimo().testo(), QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
    EXPECT_TRUE(f->dettaglio.mfrmDettDiv->Caricata());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(numero)), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(numero)), 1);
    // No step after 1: a refused close neither moves the lock nor releases it.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->dettaglio.oiInDett, 1);
}

TEST_P(BloccoDettaglio, RegistrazioneEsistenteBloccataESbloccata)
{
    Mostra(2);
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv);
    EXPECT_FALSE(f->dettaglio.mfrmDettDiv->obInIns);
    // Both posted lines of the entry were copied into the working table.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(2)), 2);
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
    banco->messaggi.Rispondi(1);
    f->dettaglio.mfrmDettDiv->Scarica();
    // An existing entry goes from 1 directly to the removal of the lock, without the delete step 6
    // that an abandoned new entry passes through. Its header and its posted lines stay.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("-") }));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(2)), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry(2)), 2);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

// A foreign-currency entry not kept in its currency is converted after its lines were committed.
TEST_P(BloccoDettaglio, InValutaConvertitaAlPasso4)
{
    // PostaFattura wrote N in InValuta, so changing currency and rate is enough to get a dollar
    // entry that is not to be kept in dollars.
    esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'USD', Cambio = 1.1 WHERE %1").arg(entry(10)));
    Mostra(10);
    f->GestDettaglioFat(0, false, 0);
    ASSERT_TRUE(ed && ed->mostrato);
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("0"), QStringLiteral("1") }));
    ed->Chiudi(true, false, true, false, 220);
    // Step 4 stands between the close and the release: the conversion is done while the lock is
    // still held.
    EXPECT_EQ(Blocchi(),
        (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("-") }));
    EXPECT_EQ(valore(QStringLiteral("SELECT Moneta FROM MovPnTes WHERE %1").arg(entry(10))).toString(),
        gContesto().gsMonetaDitta);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

// The dollar invoice 10 shown, its rate changed and saved.
void BloccoDettaglio::SalvaCambioInDollari(const QString &cambio)
{
    // Besides currency and rate, the document data and the payment terms are filled in, since here
    // the entry goes through the header's save and not just through the hand-over.
    esegui(QStringLiteral("UPDATE MovPnTes SET Moneta = 'USD', Cambio = 1.1, PreDoc = 'A', NumDoc = '100', "
                          "DataDoc = DataReg, Pagamento = 'RB60' WHERE %1")
               .arg(entry(10)));
    Mostra(10);
    f->txt(210)->setText(cambio);
    f->ButtonComando(QStringLiteral("Salva"));
}

// The save of a changed exchange rate takes the lock, which the hand-over then reuses.
TEST_P(BloccoDettaglio, CambioVariatoRiusaIlBloccoDelSalvataggio)
{
    // Typed with a decimal comma, as in the window's boxes, while the SQL above uses a point.
    SalvaCambioInDollari(QStringLiteral("1,25"));
    ASSERT_TRUE(ed && ed->mostrato) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(ed->membri.oiAggTest, 2);
    // The steps 8, 9 and A take the place of the usual 0 and 1. No second lock is inserted: the
    // one taken by the save goes on into the hand-over.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("A") }));
    ed->Chiudi(false, false, false, false, 220);
    EXPECT_EQ(Blocchi().last(), QStringLiteral("-"));
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    // The mark of the changed rate must be cleared at the close, or the next hand-over would be
    // treated as another change of rate.
    EXPECT_EQ(f->miAggTest, 0);
}

// The lines could not follow the changed rate: no editor opens on lines at the old rate, and
// neither the working copy nor the lock stays behind.
TEST_P(BloccoDettaglio, CambioNonApplicabileFermaIlPassaggio)
{
    SalvaCambioInDollari(QStringLiteral("0"));
    EXPECT_FALSE(ed && ed->mostrato);
    EXPECT_TRUE(
        banco->messaggi.Testi().join(u'|').contains(QStringLiteral("Cambio non valido per la moneta USD")))
        << banco->messaggi.Testi().join(u'|').toStdString();
    // The lines had already been copied when the rate was refused, so the working copy has to be
    // emptied along with the release of the lock.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(f->miAggTest, 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

// Regression: line 1 of a new invoice was written after its lock's step "1" was committed, so that
// a program stopped in between (killed, or its server link lost) left an entry taken back by its
// user at step "1" without its customer's line, whose editor then posted whatever was typed. The
// line is there whenever the step is.
TEST_P(BloccoDettaglio, RigaUnoDellaNuovaFatturaConIlPassoUno)
{
    esegui(server ? QStringLiteral(
               "CREATE TABLE RegRigaUno (Id SERIAL PRIMARY KEY, Passo VARCHAR(5), Righe INTEGER)")
                  : QStringLiteral(
                      "CREATE TABLE RegRigaUno (Id INTEGER PRIMARY KEY AUTOINCREMENT, Passo VARCHAR(5), "
                      "Righe INTEGER)"));
    const QString registra = QStringLiteral("INSERT INTO RegRigaUno (Passo, Righe) VALUES (NEW.Stato, "
                                            "(SELECT COUNT(*) FROM MovPnDettApp WHERE Anno "
                                            "= NEW.Anno AND NumReg = NEW.NumReg AND RigReg = 1));");
    if (server) {
        // The dollar quotes let the shared statement go into the body unchanged, with no doubling
        // of quotes.
        esegui(QStringLiteral("CREATE FUNCTION pn_riga_uno() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1 "
                              "RETURN NEW; END $$")
                   .arg(registra));
        esegui(QStringLiteral(
            "CREATE TRIGGER pn_riga_uno AFTER UPDATE ON LockGest FOR EACH ROW EXECUTE FUNCTION "
            "pn_riga_uno()"));
    } else {
        esegui(
            QStringLiteral("CREATE TRIGGER pn_riga_uno AFTER UPDATE ON LockGest BEGIN %1 END").arg(registra));
    }
    Mostra(10);
    f->GestDettaglioFat(1, false, 0);
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->mostrato) << banco->messaggi.Testi().join(u'|').toStdString();
    QStringList passi;
    QSqlQuery q = banco->conn.Interroga(
        banco->chiave, QStringLiteral("SELECT Passo, Righe FROM RegRigaUno ORDER BY Id"));
    while (q.next())
        passi << q.value(0).toString().trimmed() + u':' + q.value(1).toString();
    // Reads as step 1 with 1 line present. A line written after the step would give 1:0, and a
    // second update of the lock would add an entry. Step 0 does not appear, because it is an
    // insert and the trigger fires on updates.
    EXPECT_EQ(passi, QStringList { QStringLiteral("1:1") });
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(10) + QStringLiteral(" AND RigReg = 1")), 1);
}

// A new invoice whose program was killed with its lines open (its header saved, line 1 written,
// its lock left at step "1") is opened again by its user as the new entry it is: its due dates,
// withholding and companions are made at its close as for any new invoice, and giving it up takes
// it away; its line 1 is not written twice.
TEST_P(BloccoDettaglio, NuovaFatturaDiUnProgrammaUccisoRiapertaComeNuova)
{
    const QString data = QStringLiteral("'%1-02-11'").arg(anno());
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, Cambio, "
        "InValuta, BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, 20, %2, 'FV', 'V', 6, %2, "
        "'Euro', 1, 'N', 'N', 'N', 'N', 'N')")
               .arg(anno(), data));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, "
        "ContoPartita, DareAvere, ImportoMon, Importo, Cambio) VALUES (%1, 20, 1, 1, '3', '01', '03', '101', "
        "'D', 1220, 1220, 1)")
               .arg(anno()));
    // The lock belongs to the current user and workstation, but its holder text names a process
    // that has ended. That is what lets the hand-over take it back instead of refusing the entry
    // as in use.
    esegui(QStringLiteral(
        "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES ('C', "
        "%1, 20, '%2', '1', 'C', '%3')")
               .arg(anno(), ggComLock().Utente(),
                   ComLock::TestoDetentore(ggComLock().Postazione(), PidTerminato())));
    Mostra(20);
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(ed->mostrato) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_TRUE(ed->membri.obInIns);
    // The journal's close asks to finish the insert, as for any new entry.
    EXPECT_TRUE(f->dettaglio.mbNuovaInDett);
    // The expected value is worked out by the same rule with its first argument true, so that the
    // entry must be treated as new and not as an existing one, whatever the demo's settings are.
    EXPECT_EQ(ed->membri.obCreoScad,
        CreoScadFattura(true, f->causale.msObbCondPag, QStringLiteral("N"), f->impostazioni.msFattCreaScad));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(20) + QStringLiteral(" AND RigReg = 1")), 1);
    // The row the killed program left, taken back at its step.
    EXPECT_EQ(Blocchi(), (QStringList { QStringLiteral("1"), QStringLiteral("1") }));
    banco->messaggi.Rispondi(1);
    ed->Chiudi(false, true, false, false, 0);
    banco->LasciaScattare();
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry(20)), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(20)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

TEST_P(BloccoDettaglio, EntrataInUsoNonApreNulla)
{
    // A lock held by another user at step 1. The hand-over must refuse the entry and leave that
    // row as it is, which the last check reads back.
    esegui(QStringLiteral(
        "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', %1, 2, "
        "'luigi', '1', 'C')")
               .arg(anno()));
    Mostra(2);
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Dettaglio"));
    EXPECT_FALSE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Utente FROM LockGest WHERE %1").arg(entry(2))).toString(), u"luigi");
}

// The road of a new unpaid-bill entry on the real windows: its lines typed and committed, the
// due-date schedule opening by itself, holding the entry, and once it closes a new entry with the
// same date and causal.
TEST_P(BloccoDettaglio, InsolutoNuovoDalleRigheAlloScadenziario)
{
    esegui(QStringLiteral("UPDATE Causali SET RegInsoluto = 'S' WHERE Causale = 'GIR'"));
    // The plain window, not the recording one, because here the schedule and the return to a new
    // entry must really run. f is set to null since the helpers that go through it belong to the
    // other window.
    frmPNTest &vera = banco->Finestra();
    f = nullptr;
    vera.Carica();
    ASSERT_EQ(vera.oiLoadOk, 1);
    vera.show();
    vera.txt(20)->setText(anno());
    vera.txt(10)->setText(QStringLiteral("0"));
    vera.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(vera.ogComPag->Modo(), ModoPagina::Inserimento);
    vera.txt(40)->setText(QStringLiteral("GIR"));
    vera.MostraCausale(true);
    ASSERT_EQ(vera.causale.msRegInsoluto, QStringLiteral("S"));
    vera.txt(140)->setText(QStringLiteral("Insoluto"));
    vera.txt(200)->setText(QStringLiteral("Euro"));
    vera.txt(210)->setText(QStringLiteral("1"));
    vera.ButtonComando(QStringLiteral("Salva"));
    ASSERT_TRUE(vera.dettaglio.mfrmDettDiv) << banco->messaggi.Testi().join(u'|').toStdString();
    ASSERT_TRUE(vera.dettaglio.mfrmDettDiv->isVisible());
    frmPNDettDiv &d = *vera.dettaglio.mfrmDettDiv;
    EXPECT_TRUE(d.obCreoScad);
    // The customer in debit, the bank in credit; the close commits them.
    if (d.LinPag().StatoLinPag() != 2)
        d.Comando(QStringLiteral("Nuovo"));
    // 500 in debit to the customer and 500 in credit to the bank, so the entry balances and can be
    // committed at the close.
    for (const auto &[conto, dare] : { std::pair { "01-03-101", true }, std::pair { "01-02-001", false } }) {
        d.txt(20)->setText(QString::fromLatin1(conto));
        // The text is set by code, so the change is reported by hand, as would happen when the
        // operator leaves the box. The same is done for the amount.
        d.CampoCambiato(20);
        (dare ? d.OptDare : d.OptAvere)->setChecked(true);
        d.txt(30)->setText(QStringLiteral("500"));
        d.CampoCambiato(30);
        // An empty text is the command's success; otherwise the messages shown so far are printed.
        ASSERT_EQ(d.Comando(QStringLiteral("Salva")), QString())
            << banco->messaggi.Testi().join(u'|').toStdString();
    }
    ASSERT_EQ(d.Comando(QStringLiteral("Chiudi")), QString())
        << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry(vera.txt(10)->text().toInt())), 2);
    ASSERT_TRUE(vera.scadenziario.mfrmScadenze);
    EXPECT_TRUE(vera.scadenziario.mfrmScadenze->isVisible());
    // 2 marks the schedule being open, where 1 marks the line editor. The header stays disabled
    // throughout.
    EXPECT_EQ(vera.dettaglio.oiInDett, 2);
    EXPECT_TRUE(vera.scadenziario.mbScadDopoIns);
    EXPECT_FALSE(vera.isEnabled());
    // Steps 0 and 1 open the lines, 2, 3 and 5 belong to their close, and - releases that lock.
    // The S after it is a new lock under which the schedule holds the entry.
    EXPECT_EQ(Blocchi(),
        (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("5"), QStringLiteral("-"), QStringLiteral("S") }));
    // Once the schedule closes, the header is back to a new entry with the same date and causal.
    const QString data = vera.txt(30)->text();
    // The date is read just before this, because closing the schedule resets the boxes for the new
    // entry and the old value could no longer be compared.
    vera.scadenziario.mfrmScadenze->Scarica();
    banco->LasciaScattare();
    EXPECT_EQ(vera.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(vera.txt(40)->text(), QStringLiteral("GIR"));
    EXPECT_EQ(vera.txt(30)->text(), data);
    EXPECT_TRUE(vera.isEnabled());
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

// The lock tests run on both engines, since triggers and transactions differ between them. Without
// a connection string the PostgreSQL half is reported as skipped and not as passed.
INSTANTIATE_TEST_SUITE_P(
    Motori, BloccoDettaglio, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

// --- the pure rules ------------------------------------------------------------------------------

TEST(RegoleDettaglio, LettoScritturaDelleRigheDiverse)
{
    // Only this combination allows changes. Each of the next four calls alters a single argument
    // and must give 0, so every condition is shown to block by itself.
    EXPECT_EQ(AbilRWDiversi(QString(), 1, false, 1), 1);
    EXPECT_EQ(AbilRWDiversi(QStringLiteral("S"), 1, false, 1), 0);
    EXPECT_EQ(AbilRWDiversi(QString(), 0, false, 1), 0);
    EXPECT_EQ(AbilRWDiversi(QString(), 1, true, 1), 0);
    EXPECT_EQ(AbilRWDiversi(QString(), 1, false, 0), 0);
}

TEST(RegoleDettaglio, ContropartitaConDueSoleParti)
{
    const ContoTre causale { QStringLiteral("05"), QStringLiteral("02"), QStringLiteral("001") };
    // A blank middle part counts as missing, although it is not an empty text. The result is then
    // the causal's whole account, 05-02-001, and not its middle part put between 05 and 009.
    EXPECT_EQ(
        ContropartitaFattura({ QStringLiteral("05"), QStringLiteral(" "), QStringLiteral("009") }, causale),
        causale);
}

} // namespace
