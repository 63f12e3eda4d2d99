// VAT protocol numbers: the series of a protocol, the draw shown while the header is filled and
// the draw written back at the save, the protocol checks, the register's activity and VAT
// summary, and eight program instances drawing numbers of one register at once.

#include "store/NumeriProtocollo.h"
#include "contesto/Messaggi.h"

#include "platform/db/ErroriDb.h"
#include "platform/util/Utilita.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

// Drives the protocol functions with a ProtocolloTestata that ImpostaTestata fills, against
// LibriIva rows holding the last number and date of a register's two series. LeggiNumProt proposes
// a number without writing it, AggNumProt decides it again and writes it, and ContrValNumProt
// judges the number in the header. AggNumProt needs a transaction opened by its caller, which
// confirms it only on success. The last test starts this same executable as child processes, which
// return their numbers through files.
const QDate Marzo10(2026, 3, 10);
// The usual date of the entry being numbered; Marzo10 is mostly the date already in the register,
// so the order of the two is meaningful.
const QDate Marzo12(2026, 3, 12);

// Turns a value into an SQL literal to be spliced into the statements of these tests, with its
// type given by tipo.
QString Sql(const QVariant &v, int16_t tipo)
{
    return ggUtil().FormatSql(v, tipo);
}

// --- the series rule ---------------------------------------------------------------------------

struct CasoSerie
{
    const char *nome;
    // The company's choice to number credit notes apart. It matters for sales and purchases and is
    // ignored for receipts.
    bool ncSepar;
    const char *tipoReg;
    const char *segno;
    // Brings purchase credit notes back into the ordinary series even when the company numbers
    // credit notes apart.
    bool ncAcqNonSepar;
    SerieProt serie;
    bool segniSeparati; // only entries of the same main sign share the register's numbers
};

// Checks two plain functions of their arguments, so it needs neither a database nor a host.
class Serie : public ::testing::TestWithParam<CasoSerie>
{
};

TEST_P(Serie, Regola)
{
    const CasoSerie &c = GetParam();
    // The series says which counter an entry uses; SegniSeparati says whether a search for the
    // same number must also compare the main sign. The table keeps the two answers side by side.
    EXPECT_EQ(SerieProtocollo(
                  c.ncSepar, QString::fromLatin1(c.tipoReg), QString::fromLatin1(c.segno), c.ncAcqNonSepar),
        c.serie);
    EXPECT_EQ(SegniSeparati(c.ncSepar, QString::fromLatin1(c.tipoReg), c.ncAcqNonSepar), c.segniSeparati);
}

// A credit note is recognised by its sign: "A" in a sales register, "D" in a purchase one. Lower
// case counts too. An unknown sign gives no series when notes are separate, but is harmless with a
// single series.
const CasoSerie CasiSerie[] = {
    { "VenditeUnicaSerie", false, "V", "A", false, SerieProt::Ordinaria, false },
    { "NotaVenditeSeparata", true, "V", "A", false, SerieProt::NoteCredito, true },
    { "FatturaVenditeSeparata", true, "V", "D", false, SerieProt::Ordinaria, true },
    { "NotaAcquistiSeparata", true, "A", "D", false, SerieProt::NoteCredito, true },
    { "NotaAcquistiNonSeparata", true, "A", "D", true, SerieProt::Ordinaria, false },
    { "FatturaAcquisti", true, "a", "a", false, SerieProt::Ordinaria, true },
    // Receipts keep one series for both signs, whatever the company says of credit notes.
    { "CorrispettiviSempreOrdinari", true, "C", "D", false, SerieProt::Ordinaria, false },
    { "CorrispettiviInAvere", true, "C", "A", false, SerieProt::Ordinaria, false },
    { "SegnoIgnotoConNoteSeparate", true, "V", "", false, SerieProt::Nessuna, true },
    { "SegnoIgnotoSerieUnica", false, "A", "", false, SerieProt::Ordinaria, false },
    { "SenzaRegistro", false, "", "D", false, SerieProt::Nessuna, false },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, Serie, ::testing::ValuesIn(CasiSerie), [](const auto &info) { return info.param.nome; });

// --- a company with a sales register "A" of 2026 ------------------------------------------------

void ImpostaTestata(ProtocolloTestata &t)
{
    // The starting point is a new sales invoice on register "A" of 2026, to which each test
    // applies its own changes. The protocol number and the entry number keep their defaults.
    t.anno = 2026;
    t.dataReg = Marzo12;
    t.causale = QStringLiteral("FV");
    t.pref = QStringLiteral("A");
    t.dataProt = Marzo12;
    t.tipoCausale = QStringLiteral("V");
    t.tipoReg = QStringLiteral("V");
    t.segnoPrinc = QStringLiteral("D");
    // "S" turns the protocol checks on; a case of the control table sets "N" and expects no
    // warning for a number that is taken.
    t.obbProtocollo = QStringLiteral("S");
    t.tipoDett = QStringLiteral("F");
    // Without "S" here the number is left to the operator and AggNumProt draws nothing.
    t.numAutom = QStringLiteral("S");
    t.inserimento = true;
    // With "F" in place of "N" a number is still given, but the numerator is not written.
    t.tipoArchivio = QStringLiteral("N");
}

struct RigaLibro
{
    // Tells a register with no row from a row whose counters are NULL.
    bool esiste = false;
    // Kept as QVariant so that a NULL counter can be told from a zero.
    QVariant numDoc, dataUltDoc, numDocNC, dataUltDocNC;
};

// The fixture for tests that run once per engine: an empty company database, a host in memory and
// a header ready to be numbered.
class Protocolli : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        ImpostaTestata(t);
    }

    // The number and date arguments are SQL fragments, not values: pass "NULL", digits or the
    // result of Sql. Tipo, prefix and margin are turned into literals here.
    void libro(const QString &pref, const QString &numDoc, const QString &dataUltDoc, const QString &numDocNC,
        const QString &dataUltDocNC, int anno = 2026, const QString &tipoReg = QStringLiteral("V"),
        const QString &margine = QStringLiteral("N"))
    {
        // The year is filled in first and the other texts in one arg call, so a percent sign
        // inside one of them is not taken for a placeholder.
        esegui(QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC, "
            "DataUltDocNC, Attivita, RegimeMargine) VALUES (%1, %2, %3, %4, %5, %6, %7, '01', %8)")
                   .arg(anno)
                   .arg(Sql(tipoReg, tiposql::Testo),
                       pref.isEmpty() ? QStringLiteral("''") : Sql(pref, tiposql::Testo), numDoc, dataUltDoc,
                       numDocNC, dataUltDocNC, Sql(margine, tiposql::Testo)));
    }

    // Reads the 2026 sales register alone. An empty prefix is looked for both as '' and as NULL,
    // and a missing row comes back with esiste false.
    RigaLibro leggiLibro(const QString &pref = QStringLiteral("A"))
    {
        RigaLibro r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT NumDoc, DataUltDoc, NumDocNC, DataUltDocNC FROM LibriIva WHERE Anno = 2026 "
                "AND TipoReg = 'V' AND ")
                + (pref.isEmpty() ? QStringLiteral("(Pref = '' OR Pref IS NULL)")
                                  : QStringLiteral("Pref = ") + Sql(pref, tiposql::Testo)));
        if (q.next()) {
            r.esiste = true;
            r.numDoc = q.value(0);
            r.dataUltDoc = q.value(1);
            r.numDocNC = q.value(2);
            r.dataUltDocNC = q.value(3);
        }
        return r;
    }

    // A NULL date becomes an invalid QDate, which equals no real date in the comparisons.
    static QDate data(const QVariant &v) { return v.isNull() ? QDate() : ggUtil().CData(v); }

    // The save's draw inside the save's own unit of work, committed when it succeeded.
    // As the header's save runs it: its notices come after its unit of work.
    bool salva()
    {
        // Declared before the transaction and so destroyed after it: the unit of work has ended by
        // the time this object goes away.
        AvvisiDopoUnita avvisi(messaggi);
        Transazione tr(conn, chiave);
        const bool ok = AggNumProt(ctx, avvisi, t);
        // A refused draw leaves the transaction unconfirmed, so nothing it did is kept.
        if (ok)
            tr.conferma();
        return ok;
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    ProtocolloTestata t;
};

TEST_P(Protocolli, DaMostrareNonScriveESalvataAvanza)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), Sql(Marzo10, tiposql::Data), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // An old number already in the header must give way to the proposal, 41 + 1 = 42.
    t.numProt = QStringLiteral("7");
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    EXPECT_EQ(t.numProt, QStringLiteral("42"));
    EXPECT_EQ(t.ditAttivita, QStringLiteral("01"));
    // The proposal is just for display: the numerator is still 41, so abandoning the entry would
    // leave no gap.
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 41);
    // A sales entry takes the protocol as its document.
    EXPECT_EQ(t.preDoc, QStringLiteral("A"));
    EXPECT_EQ(t.numDoc, QStringLiteral("42"));
    EXPECT_EQ(t.dataDoc, Marzo12);
    EXPECT_TRUE(t.avvisoProt.isEmpty());

    // The save draws again from the register and does not rely on the 42 shown. Nothing moved in
    // between, so it finds the same number and modNumProt stays false.
    ASSERT_TRUE(salva());
    EXPECT_EQ(t.numProt, QStringLiteral("42"));
    EXPECT_FALSE(t.modNumProt);
    const RigaLibro r = leggiLibro();
    EXPECT_EQ(r.numDoc.toInt(), 42);
    EXPECT_EQ(data(r.dataUltDoc), Marzo12);
    // An ordinary invoice must leave the credit note counter untouched, NULL included.
    EXPECT_TRUE(r.numDocNC.isNull());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Protocolli, DocumentoCambiatoAManoResta)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // With the document marked as changed by hand, the protocol is still proposed but is not
    // copied over the document's prefix and number.
    t.docModif = true;
    t.preDoc = QStringLiteral("X");
    t.numDoc = QStringLiteral("900");
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, true, false, false));
    EXPECT_EQ(t.numProt, QStringLiteral("42"));
    EXPECT_EQ(t.preDoc, QStringLiteral("X"));
    EXPECT_EQ(t.numDoc, QStringLiteral("900"));
}

TEST_P(Protocolli, NumeratoreAvanzatoDaAltriTraMostraESalva)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), Sql(Marzo10, tiposql::Data), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    ASSERT_EQ(t.numProt, QStringLiteral("42"));
    // Stands in for another station that saved its own entry with number 42 while this one was
    // being filled in.
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 42"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(t.numProt, QStringLiteral("43"));
    // Tells the caller that the number saved, 43, is not the 42 the operator saw.
    EXPECT_TRUE(t.modNumProt);
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 43);
}

// A protocol dated before the register's last one was saved with N + 1 while the numerator stayed
// at N, so the next entry was given N + 1 again: a drawn number always advances the numerator,
// which keeps the later date.
TEST_P(Protocolli, DataAnterioreAllUltimaAvanzaEGliNumeriSeguono)
{
    libro(QStringLiteral("A"), QStringLiteral("51"), Sql(QDate(2026, 12, 22), tiposql::Data),
        QStringLiteral("NULL"), QStringLiteral("NULL"));
    // The second round is the real proof: 53 can come out only if the first save moved the
    // numerator from 51 to 52 in spite of its earlier date.
    for (const int atteso : { 52, 53 }) {
        SCOPED_TRACE(atteso);
        t.dataReg = t.dataProt = QDate(2026, 12, 12);
        // The header is reused, so the number of the previous round is cleared before asking for a
        // new one.
        t.numProt.clear();
        ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
        EXPECT_EQ(t.numProt, QString::number(atteso));
        // Being out of sequence is a warning beside the number; the save below goes through all
        // the same.
        EXPECT_EQ(t.avvisoProt, AvvisoNonInSequenza);

        ASSERT_TRUE(salva()) << t.rifiuto.toStdString();
        EXPECT_EQ(t.numProt, QString::number(atteso));
        const RigaLibro r = leggiLibro();
        EXPECT_EQ(r.numDoc.toInt(), atteso);
        // The numerator moves but its date does not go back: 22 December stays, although the entry
        // is dated the 12th.
        EXPECT_EQ(data(r.dataUltDoc), QDate(2026, 12, 22));
        // The entry saved carries the number.
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt) "
                              "VALUES (2026, %1, %2, 'FV', 'A', %1)")
                   .arg(atteso)
                   .arg(Sql(t.dataReg, tiposql::Data)));
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A numerator left behind by numbers typed elsewhere proposed a number another entry carried, and
// the save then refused it: the draw goes past every number taken, shown and saved alike.
TEST_P(Protocolli, NumeriPresiDopoIlNumeratoreNonVengonoProposti)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), Sql(Marzo10, tiposql::Data), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // Entries carry just a causal code, so this row is what ties them to the sales register and
    // gives their main sign.
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoReg, TipoCausale, SegnoPrinc) VALUES "
                          "('FV', 'V', 'V', 'D')"));
    // 42 and 43 taken, 45 too: 44 is the first free one.
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt) VALUES "
                          "(2026, 7, %1, 'FV', 'A', 43), (2026, 8, %1, 'FV', 'A', 42), "
                          "(2026, 9, %1, 'FV', 'A', 45)")
               .arg(Sql(Marzo10, tiposql::Data)));
    // Gives the entry a number of its own, different from the three that hold the taken protocols.
    t.numReg = 12;
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    // From 41 the candidates 42 and 43 are taken and 44 is free. The 45 beyond it does not matter,
    // since the search stops at the first free number.
    EXPECT_EQ(t.numProt, QStringLiteral("44"));
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 41);

    // One step back, the next number is 41, which nobody holds: it is given as it is, without
    // jumping over the taken block ahead.
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 40"));
    ASSERT_TRUE(salva()) << t.rifiuto.toStdString();
    EXPECT_EQ(t.numProt, QStringLiteral("41"));
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 41);
    // Again from 41, now at the save: 42 and 43 are skipped and the numerator goes straight to 44,
    // not to 42.
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 41"));
    ASSERT_TRUE(salva()) << t.rifiuto.toStdString();
    EXPECT_EQ(t.numProt, QStringLiteral("44"));
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 44);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The save of a typed number: at or beyond the numerator's next it moves the numerator there,
// whatever its date; below it fills a gap and leaves the numerator; one that another entry of
// the register, series and year carries is refused naming that entry, and writes nothing.
struct CasoDigitato
{
    const char *nome;
    // The text as typed. It may carry leading zeros, which do not make it a different number:
    // "030" is refused as 30.
    const char *numero;
    QDate dataProt;
    bool salvato;
    // Stays 41 for a refusal or for a number below the next one, otherwise becomes the number
    // typed.
    int numDoc; // the numerator after the save
    // The later of the two dates: 50 typed with 5 March moves the number but keeps 10 March.
    QDate dataUltDoc;
    bool inserimento = true; // false: typed over the protocol of a shown entry
};

// A test of one case on each engine, over a fresh company database and an in-memory host.
template<class Caso>
class ProvaNumeratore : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>, public DbProvaCaso
{
protected:
    // Apri returns false when the engine has no server configured, and the case is then skipped
    // instead of failing. GetParam needs this-> because the base class depends on the template
    // argument.
    void SetUp() override
    {
        if (!Apri(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        ctx.ggMenuClient = &host;
    }
    // GoogleTest calls TearDown after a skipped SetUp too, so Chiudi also runs when nothing was
    // opened.
    void TearDown() override { Chiudi(); }

    // Gives the first column of the first row, or an invalid QVariant when there is no row. Read
    // with toInt, a missing row and a NULL both look like 0.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

// The engine prefix keeps names unique when one case runs on both engines, for example
// Sqlite_Doppio and Postgres_Doppio.
template<class Caso> std::string NomeCaso(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
}

class ProtocolloDigitato : public ProvaNumeratore<CasoDigitato>
{
};

TEST_P(ProtocolloDigitato, NumeratoreEDoppioni)
{
    const CasoDigitato &c = std::get<1>(GetParam());
    esegui(QStringLiteral(
        "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc) VALUES (2026, 'V', 'A', 41, %1)")
               .arg(Sql(Marzo10, tiposql::Data)));
    // The two causals share register and sign and differ in type: "IS" entries are outside this
    // numbering, so their numbers do not count as taken.
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoReg, TipoCausale, SegnoPrinc) VALUES "
                          "('FV', 'V', 'V', 'D'), ('FS', 'V', 'IS', 'D')"));
    // Protocol 30 is taken by entry 7; 31 only by an "IS" entry and 32 by an entry of 2025, which
    // do not count.
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt) VALUES "
        "(2026, 7, %1, 'FV', 'A', 30), (2026, 8, %1, 'FS', 'A', 31), (2025, 9, %2, 'FV', 'A', 32)")
               .arg(Sql(QDate(2026, 2, 3), tiposql::Data), Sql(QDate(2025, 2, 3), tiposql::Data)));
    ProtocolloTestata t;
    ImpostaTestata(t);
    // Must differ from 7, 8 and 9, otherwise the entry with the same number could be taken for the
    // one being saved.
    t.numReg = 12;
    t.numProt = QString::fromLatin1(c.numero);
    // Says that the operator typed the number, so it is checked and kept, not replaced by a drawn
    // one.
    t.numProtModif = true;
    t.inserimento = c.inserimento;
    t.dataProt = c.dataProt;
    bool ok = false;
    {
        // The inner block closes the transaction before the register is read below. After a
        // refusal the reads therefore see what was really kept.
        Transazione tr(conn, chiave);
        ok = AggNumProt(ctx, messaggi, t);
        if (ok)
            tr.conferma();
    }
    EXPECT_EQ(ok, c.salvato);
    // The text in the header is left as typed in all cases, "030" and refused numbers included.
    EXPECT_EQ(t.numProt, QString::fromLatin1(c.numero));
    // The refusal travels in the header's rifiuto field, so no message box is expected. The text
    // says 30 even for "030" and identifies the holder by entry number and date.
    EXPECT_EQ(t.rifiuto,
        c.salvato
            ? QString()
            : QStringLiteral("Numero Protocollo 30 già usato dalla registrazione n. 7 del 03/02/2026: la "
                             "registrazione non è stata salvata"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    const QString libro = QStringLiteral(" FROM LibriIva WHERE Anno = 2026 AND TipoReg = 'V' AND Pref = 'A'");
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc") + libro).toInt(), c.numDoc);
    EXPECT_EQ(ggUtil().CData(valore(QStringLiteral("SELECT DataUltDoc") + libro)), c.dataUltDoc);
}

// The register stands at 41. Typing 42 or 50 moves it there, 50 leaving 43 to 49 unused; 29 fills
// a hole and leaves it at 41. The numbers 31 and 32 are held by entries that do not count, so they
// behave like holes.
const CasoDigitato CasiDigitati[] = {
    { "IlSuccessivo", "42", Marzo12, true, 42, Marzo12 },
    { "OltreIlSuccessivo", "50", Marzo12, true, 50, Marzo12 },
    { "OltreIlSuccessivoFuoriSequenza", "50", QDate(2026, 3, 5), true, 50, Marzo10 },
    { "RiempieUnBuco", "29", Marzo12, true, 41, Marzo10 },
    { "IlNumeroDiUnaIS", "31", Marzo12, true, 41, Marzo10 },
    { "IlNumeroDiUnAltroAnno", "32", Marzo12, true, 41, Marzo10 },
    { "Doppio", "30", Marzo12, false, 41, Marzo10 },
    { "DoppioConZeri", "030", Marzo12, false, 41, Marzo10 },
    // Left behind, the numerator would propose the number the shown entry now carries.
    { "CambiatoAlSuccessivo", "42", Marzo12, true, 42, Marzo12, false },
    { "CambiatoOltreIlSuccessivo", "50", Marzo12, true, 50, Marzo12, false },
    { "CambiatoInUnBuco", "29", Marzo12, true, 41, Marzo10, false },
    { "CambiatoInUnDoppio", "30", Marzo12, false, 41, Marzo10, false },
};

// Combine runs each of the twelve cases on both engines, 24 tests, whereas PN_MOTORI_DB serves the
// fixtures that have the engine as their sole parameter.
INSTANTIATE_TEST_SUITE_P(Casi, ProtocolloDigitato,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiDigitati)),
    NomeCaso<CasoDigitato>);

TEST_P(Protocolli, SenzaRigaChiedeIlProgrammaDiNumerazioneSoloMostrando)
{
    // Set on purpose: once the program proposes a number, the mark of a typed one must be gone.
    t.numProtModif = true;
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    // A register without a row starts from 1.
    EXPECT_EQ(t.numProt, QStringLiteral("1"));
    EXPECT_FALSE(t.numProtModif);
    // The missing register makes the proposal ask the host, once, for the numbering program, whose
    // two keys are left in the context.
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 1);
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogeLin"));
    EXPECT_EQ(ctx.gsLanciaKeySec, QStringLiteral("PrNu"));
    // Asking for the program does not create the row; that is left to the save.
    EXPECT_FALSE(leggiLibro().esiste);

    ASSERT_TRUE(salva());
    // Still one launch: during the save no other program is started, and the row is inserted with
    // number 1 and the protocol date.
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 1);
    const RigaLibro r = leggiLibro();
    ASSERT_TRUE(r.esiste);
    EXPECT_EQ(r.numDoc.toInt(), 1);
    EXPECT_EQ(data(r.dataUltDoc), Marzo12);
}

TEST_P(Protocolli, FuoriLibroMostraMaNonScrive)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // Moves the entry to the other archive and its own header table; the number still comes from
    // the same register.
    t.tipoArchivio = QStringLiteral("F");
    t.tabellaTestata = QStringLiteral("MovPnTesFitt");
    ASSERT_TRUE(salva());
    EXPECT_EQ(t.numProt, QStringLiteral("42"));
    // The entry got 42, but the register still says 41, so the next entry of the normal archive
    // will get 42 as well.
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 41);
}

TEST_P(Protocolli, NienteDaNumerare)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // A register with an empty prefix really exists, so the empty prefix case proves that nothing
    // is drawn even when there is a row to draw from.
    libro(QStringLiteral(""), QStringLiteral("9"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // Each case spoils one condition of a header that would otherwise be numbered, so a failure
    // points at that condition.
    const std::vector<std::pair<const char *, std::function<void(ProtocolloTestata &)>>> casi {
        { "CausaleIS", [](ProtocolloTestata &x) { x.tipoCausale = QStringLiteral("IS"); } },
        { "CausalePS", [](ProtocolloTestata &x) { x.tipoCausale = QStringLiteral("PS"); } },
        { "SenzaRegistro", [](ProtocolloTestata &x) { x.tipoReg.clear(); } },
        { "PrefissoVuoto", [](ProtocolloTestata &x) { x.pref.clear(); } },
        { "PrefissoErrato", [](ProtocolloTestata &x) { x.prefErrato = true; } },
        { "DataRegVuota", [](ProtocolloTestata &x) { x.dataReg = QDate(); } },
        { "DataRegErrata", [](ProtocolloTestata &x) { x.dataRegErrata = true; } },
        { "NumerazioneManuale", [](ProtocolloTestata &x) { x.numAutom = QStringLiteral("N"); } },
        // A shown entry saved with the protocol it was read with (a changed one moves the numerator).
        { "InModifica",
            [](ProtocolloTestata &x) {
                // A shown entry is left alone only together with controllaDoppio false. When its
                // protocol was changed, the cases of ProtocolloDigitato expect the numerator to
                // follow.
                x.inserimento = false;
                x.controllaDoppio = false;
            } },
    };
    for (const auto &[nome, imposta] : casi) {
        SCOPED_TRACE(nome);
        ProtocolloTestata x;
        ImpostaTestata(x);
        // A number that no draw would give here: from 41 the draw gives 42, from 9 it gives 10.
        // Finding 77 again proves that nothing was drawn.
        x.numProt = QStringLiteral("77");
        imposta(x);
        Transazione tr(conn, chiave);
        // Having nothing to number is a success, not a refusal, and the caller goes on with its
        // save.
        EXPECT_TRUE(AggNumProt(ctx, messaggi, x));
        tr.conferma();
        EXPECT_EQ(x.numProt, QStringLiteral("77"));
        EXPECT_EQ(leggiLibro().numDoc.toInt(), 41);
        EXPECT_EQ(leggiLibro(QString()).numDoc.toInt(), 9);
    }
}

// The margin scheme is read on the register of the registration date's year, not of the year box.
TEST_P(Protocolli, RegimeMargineDellAnnoDellaRegistrazione)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"), 2026, QStringLiteral("V"), QStringLiteral("S"));
    libro(QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"), 2025, QStringLiteral("V"), QStringLiteral("N"));
    // The year box says 2025 while the registration date is still 12 March 2026. Reading the wrong
    // register would propose 6 instead of 42.
    t.anno = 2025;
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    EXPECT_EQ(t.numProt, QStringLiteral("42"));
    // The register has the margin scheme and the header does not, so the prefix is marked wrong.
    // The number is proposed nevertheless and the call returns true.
    EXPECT_TRUE(t.prefErrato);
    EXPECT_EQ(t.messaggio, QStringLiteral("Prefisso Fattura con flag regime del margine"));

    t.regimeMargine = QStringLiteral("S");
    // The mark has to be cleared by hand before the second call, since a header with a wrong
    // prefix is not numbered.
    t.prefErrato = false;
    t.messaggio.clear();
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    EXPECT_FALSE(t.prefErrato);
    EXPECT_TRUE(t.messaggio.isEmpty());
}

TEST_P(Protocolli, NumeratoreInUsoRitentaInSilenzioPoiChiede)
{
    if (!suServer())
        GTEST_SKIP() << "su un file la transazione del salvataggio tiene già tutto il database";
    libro(QStringLiteral("A"), QStringLiteral("41"), Sql(Marzo10, tiposql::Data), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    // Milliseconds: a blocked update of this session fails after 50 ms instead of waiting for the
    // other transaction to end, which in this test would never happen by itself.
    conn.Interroga(chiave, QStringLiteral("SET lock_timeout = 50"));
    DbConn altro;
    const QString k = altro.ApriDb(nomeDb());
    altro.IniziaTrans(k);
    // Left unconfirmed, this update keeps the register's row locked against the save.
    altro.EseguiSql(k, QStringLiteral("UPDATE LibriIva SET NumDoc = 42, DataUltDoc = '2026-03-11'"));

    // First the operator gives up: the save is refused and nothing is written.
    messaggi.Rispondi(2);
    EXPECT_FALSE(salva());
    // One question in spite of the repeated attempts: the retries before it are silent.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Tabella numeratore in uso: riprovo?"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList({ QStringLiteral("&Si"), QStringLiteral("&No") }));
    // A refused save leaves no number in the header that might be taken for a valid one.
    EXPECT_TRUE(t.numProt.isEmpty());

    // Then the other user saves while the question waits: the draw starts again past that number.
    messaggi.Rispondi(1, [&] { altro.ConfermaTrans(k); });
    ASSERT_TRUE(salva());
    // One question for the first save and one for the second.
    EXPECT_EQ(messaggi.Messaggi().size(), 2u);
    // The retry reads the register again and finds the confirmed 42, so it gives 43. Reusing the
    // value read before the wait would have produced a double.
    EXPECT_EQ(t.numProt, QStringLiteral("43"));
    EXPECT_EQ(leggiLibro().numDoc.toInt(), 43);
    altro.ChiudiTutto();
}

TEST_P(Protocolli, RiepilogoIvaDellAttivita)
{
    libro(QStringLiteral("A"), QStringLiteral("41"), QStringLiteral("NULL"), QStringLiteral("NULL"),
        QStringLiteral("NULL"));
    esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, UltPerElab, TipoLiq, DataUltAgg) "
                          "VALUES (2026, '01', 2, 'T', ")
        + Sql(QDate(2026, 2, 28), tiposql::Data) + QStringLiteral(")"));
    // The last argument asks for the VAT summary of the register's activity as well; the calls in
    // the other tests leave it false.
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, true));
    EXPECT_EQ(t.tipoLiqIva, QStringLiteral("T"));
    EXPECT_EQ(t.dataUltAggIva, QStringLiteral("28/02/2026"));
    EXPECT_TRUE(t.riepIvaCassaDa.isEmpty());

    // Another year: no summary, and the host is asked for the VAT-summary program.
    t.dataReg = QDate(2027, 1, 10);
    // Here false reports the missing summary. The values read for 2026 must not survive: the
    // settlement type goes back to "M" and the date becomes empty.
    EXPECT_FALSE(LeggiNumProt(ctx, messaggi, t, false, false, true));
    EXPECT_EQ(t.tipoLiqIva, QStringLiteral("M"));
    EXPECT_TRUE(t.dataUltAggIva.isEmpty());
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogeLin")); // the 2027 register is missing too

    // Starts from a value that cannot be the answer, so the 0 expected afterwards proves that the
    // function resets it.
    int16_t ultPer = 9;
    // Set again by hand, because the summary is looked up by activity and the previous call found
    // no 2027 register to take it from.
    t.ditAttivita = QStringLiteral("01");
    EXPECT_FALSE(LeggiIvaRiep(ctx, messaggi, t, 2027, true, ultPer));
    EXPECT_EQ(ultPer, 0);
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogeGIva"));
    EXPECT_EQ(ctx.gsLanciaKeySec, QStringLiteral("DGIv"));

    // Without an activity the status bar says so; year 100 never starts the program.
    const auto lanci = host.Conta(QStringLiteral("LanciaComando"));
    t.ditAttivita.clear();
    t.tipoDett = QStringLiteral("F");
    EXPECT_FALSE(LeggiIvaRiep(ctx, messaggi, t, 2027, true, ultPer));
    EXPECT_EQ(t.messaggio, QStringLiteral("Manca codice attività - Verificare Libri Iva"));
    t.ditAttivita = QStringLiteral("01");
    EXPECT_FALSE(LeggiIvaRiep(ctx, messaggi, t, 100, true, ultPer));
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), lanci);
}

TEST_P(Protocolli, PrefissoDeiRegistriElettronici)
{
    // Different values for the sales and the purchase parameter, so the cases can show which of
    // the two was consulted.
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaVen"), QStringLiteral("AB"));
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaAcq"), QStringLiteral("X"));
    const struct
    {
        const char *tipoCausale, *pref;
        bool prima, dopo;
    } casi[] = {
        { "V", "A", true, false },
        { "IS", "X", false, true },
        { "PS", "X", true, false },
        { "VS", "AB", false, true },
        { "C", "", true, false },
        { "G", "ZZ", false, false }, // another type leaves the box as it is
        { "G", "ZZ", true, true },
    };
    // The flag usually starts opposite to the expected result, which proves it is both raised and
    // lowered. "A" is accepted although the sales parameter is "AB", so being a part of it is not
    // a match. "X" is an error for "IS" but not for "PS".
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.tipoCausale) + "/" + c.pref);
        t.tipoCausale = QString::fromLatin1(c.tipoCausale);
        t.pref = QString::fromLatin1(c.pref);
        t.prefErrato = c.prima;
        VerifEleRegIvaOK(ctx, t);
        EXPECT_EQ(t.prefErrato, c.dopo);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Protocolli, PN_MOTORI_DB);

// --- the series written at the save --------------------------------------------------------------

enum class Libro { Pieno, NcVuota, Assente };

// One save and the counter it must touch. Comparing both series afterwards shows a number written
// into the wrong one.
struct CasoScrittura
{
    const char *nome;
    bool ncSepar;
    const char *tipoReg;
    const char *segno;
    bool ncAcqNonSepar;
    // Pieno has both counters, 41 and 7; NcVuota has 41 and a NULL credit note counter; Assente
    // has no row at all.
    Libro libro;
    int numero; // 0: none drawn
    const char *colonna; // the counter written, with its date; nullptr: nothing
};

// From a full register the ordinary series gives 42 and the credit note series 8. A NULL counter
// or a missing row gives 1.
const CasoScrittura CasiScrittura[] = {
    { "FatturaVendite", false, "V", "D", false, Libro::Pieno, 42, "NumDoc" },
    { "NotaVenditeSerieUnica", false, "V", "A", false, Libro::Pieno, 42, "NumDoc" },
    { "NotaVenditeSeparata", true, "V", "A", false, Libro::Pieno, 8, "NumDocNC" },
    { "FatturaVenditeConNoteSeparate", true, "V", "D", false, Libro::Pieno, 42, "NumDoc" },
    { "NotaAcquistiSeparata", true, "A", "D", false, Libro::Pieno, 8, "NumDocNC" },
    { "NotaAcquistiNonSeparata", true, "A", "D", true, Libro::Pieno, 42, "NumDoc" },
    { "FatturaAcquisti", true, "A", "A", false, Libro::Pieno, 42, "NumDoc" },
    { "CorrispettiviDare", true, "C", "D", false, Libro::Pieno, 42, "NumDoc" },
    { "CorrispettiviAvere", false, "C", "A", false, Libro::Pieno, 42, "NumDoc" },
    { "NotaConSerieVuota", true, "V", "A", false, Libro::NcVuota, 1, "NumDocNC" },
    { "SegnoIgnotoConNoteSeparate", true, "V", "X", false, Libro::Pieno, 0, nullptr },
    { "PrimaFatturaDelRegistro", true, "V", "D", false, Libro::Assente, 1, "NumDoc" },
    // The first credit note of a new register was written into the ordinary series: the next
    // invoice skipped a number and the next credit note was given 1 again.
    { "PrimaNotaDelRegistro", true, "V", "A", false, Libro::Assente, 1, "NumDocNC" },
    { "PrimaNotaAcquistiDelRegistro", true, "A", "D", false, Libro::Assente, 1, "NumDocNC" },
    { "PrimoCorrispettivoDelRegistro", true, "C", "A", false, Libro::Assente, 1, "NumDoc" },
};

class ScritturaSerie : public ProvaNumeratore<CasoScrittura>
{
};

TEST_P(ScritturaSerie, ContatoreEDataDellaSerie)
{
    const CasoScrittura &c = std::get<1>(GetParam());
    const QString tipoReg = QString::fromLatin1(c.tipoReg);
    // Earlier than the protocol date, so a date that was written can be told from one that was
    // left alone.
    const QString dataPrima = Sql(QDate(2026, 3, 1), tiposql::Data);
    if (c.libro != Libro::Assente)
        esegui(QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC, DataUltDocNC) "
            "VALUES (2026, %1, 'A', 41, %2, %3, %4)")
                   .arg(Sql(tipoReg, tiposql::Testo), dataPrima,
                       c.libro == Libro::Pieno ? QStringLiteral("7") : QStringLiteral("NULL"),
                       c.libro == Libro::Pieno ? dataPrima : QStringLiteral("NULL")));
    // The lower-case "s" is deliberate: the parameter must count as yes in either case.
    host.ImpostaParametro(
        QStringLiteral("Ditta.NumNcSepar"), c.ncSepar ? QStringLiteral("s") : QStringLiteral("N"));
    ProtocolloTestata t;
    ImpostaTestata(t);
    t.tipoReg = tipoReg;
    t.tipoCausale = tipoReg;
    t.segnoPrinc = QString::fromLatin1(c.segno);
    t.ncAcqNonSepar = c.ncAcqNonSepar;
    // Outside both series, so it shows whether a number was drawn or the header was left as it
    // was.
    t.numProt = QStringLiteral("500");

    // Shown: the same number, nothing written.
    ASSERT_TRUE(LeggiNumProt(ctx, messaggi, t, false, false, false));
    EXPECT_EQ(t.numProt, c.numero ? QString::number(c.numero) : QStringLiteral("500"));
    // Showing the number must not create the register: a missing row is still missing, an existing
    // one is not duplicated.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva")).toInt(), c.libro == Libro::Assente ? 0 : 1);

    {
        Transazione tr(conn, chiave);
        // Also expected to succeed for the unknown sign, which has no series: nothing is numbered,
        // but the save is not refused.
        ASSERT_TRUE(AggNumProt(ctx, messaggi, t));
        tr.conferma();
    }
    EXPECT_EQ(t.numProt, c.numero ? QString::number(c.numero) : QStringLiteral("500"));
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT NumDoc, DataUltDoc, NumDocNC, DataUltDocNC FROM LibriIva WHERE Anno = 2026"));
    // With no series the row must still hold both starting counters, 41 and 7.
    if (!c.colonna) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 41);
        EXPECT_EQ(q.value(2).toInt(), 7);
        return;
    }
    ASSERT_TRUE(q.next());
    const bool nc = QLatin1String(c.colonna) == QLatin1String("NumDocNC");
    // Columns 0 and 2 are the two counters and the column after each is its date, hence the + 1 in
    // the checks below.
    const int scritta = nc ? 2 : 0;
    const int altra = nc ? 0 : 2;
    EXPECT_EQ(q.value(scritta).toInt(), c.numero);
    EXPECT_EQ(ggUtil().CData(q.value(scritta + 1)), Marzo12);
    // The other series stays as it was.
    if (c.libro == Libro::Assente) {
        // In a newly created row the unused series must be NULL, not 0, together with its date.
        EXPECT_TRUE(q.value(altra).isNull());
        EXPECT_TRUE(q.value(altra + 1).isNull());
    } else if (nc || c.libro == Libro::Pieno) {
        // After a credit note the ordinary counter is still 41; after an ordinary entry on a full
        // register the credit note counter is still 7.
        EXPECT_EQ(q.value(altra).toInt(), nc ? 41 : 7);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Casi, ScritturaSerie,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiScrittura)),
    NomeCaso<CasoScrittura>);

// --- the protocol checks -------------------------------------------------------------------------

struct CasoControllo
{
    const char *nome;
    bool inserimento;
    bool digitato; // the operator typed the number
    // Kept as text because the cases include a leading zero and a blank.
    const char *numProt;
    QDate dataProt;
    bool ncSepar;
    const char *tipoReg;
    const char *segno;
    const char *pref;
    // The text expected beside the number; empty means that an earlier warning must have been
    // removed.
    const char *avviso;
    // Whether the number still counts as typed after the check. Typing 57 when the program would
    // propose 57 drops the mark, while 59 keeps it.
    bool digitatoDopo;
    // The header table searched for doubles. The two archives do not see each other: 63 is taken
    // in MovPnTesFitt and free in MovPnTes.
    const char *tabella = "MovPnTes";
    int32_t numReg = 0; // the entry's own number (year 2026)
    bool prefErrato = false;
    const char *obbProtocollo = "S";
};

// The ordinary series stands at 56 on 10 March, so 57 dated the 10th or later is in sequence. The
// credit note series stands at 3 with no date, so 4 passes even with a January date. A double
// takes precedence over a sequence warning.
const CasoControllo CasiControllo[] = {
    { "IlSuccessivo", true, true, "57", Marzo12, false, "V", "D", "A", "", false },
    { "ZeroInTestaStessoNumero", true, true, "057", Marzo12, false, "V", "D", "A", "", false },
    { "Salto", true, true, "59", Marzo12, false, "V", "D", "A", "Non in sequenza", true },
    { "DataAnterioreAllUltima", true, true, "57", QDate(2026, 3, 8), false, "V", "D", "A", "Non in sequenza",
        true },
    { "DataUgualeAllUltima", true, true, "57", Marzo10, false, "V", "D", "A", "", false },
    { "NumeroNonDigitato", true, false, "70", Marzo12, false, "V", "D", "A", "", false },
    { "InModificaNessunaSequenza", false, true, "59", QDate(2026, 3, 8), false, "V", "D", "A", "", true },
    { "SenzaNumeratore", true, true, "99", Marzo12, false, "V", "D", "Z", "", true },
    { "SerieNoteDataVuotaSoloNumero", true, true, "4", QDate(2026, 1, 2), true, "V", "A", "A", "", false },
    { "SerieNoteFuoriSequenza", true, true, "5", Marzo12, true, "V", "A", "A", "Non in sequenza", true },
    { "Doppio", false, false, "60", Marzo12, false, "V", "D", "A", "Numero doppio", false },
    { "DoppioVinceSullaSequenza", true, true, "60", Marzo12, false, "V", "D", "A", "Numero doppio", true },
    { "DoppioAncheConDataProtocolloDiAltroAnno", false, false, "60", QDate(2025, 12, 30), false, "V", "D",
        "A", "Numero doppio", false },
    { "LaRegistrazioneStessa", false, false, "60", Marzo12, false, "V", "D", "A", "", false, "MovPnTes", 5 },
    { "NotaSerieUnicaVedeLaFattura", false, false, "60", Marzo12, false, "V", "A", "A", "Numero doppio",
        false },
    { "NoteSeparateSegnoDiverso", false, false, "60", Marzo12, true, "V", "A", "A", "", false },
    { "NoteSeparateStessoSegno", false, false, "60", Marzo12, true, "V", "D", "A", "Numero doppio", false },
    { "CausaleASNonConta", false, false, "62", Marzo12, false, "V", "D", "A", "", false },
    { "AltroArchivioNonConta", false, false, "63", Marzo12, false, "V", "D", "A", "", false },
    { "FuoriLibroNonVedeIlGiornale", false, false, "60", Marzo12, false, "V", "D", "A", "", false,
        "MovPnTesFitt" },
    { "FuoriLibroTraSe", false, false, "63", Marzo12, false, "V", "D", "A", "Numero doppio", false,
        "MovPnTesFitt" },
    { "AnnoDiRegistrazioneDiverso", false, false, "64", Marzo12, false, "V", "D", "A", "", false },
    { "AltroRegistro", false, false, "60", Marzo12, false, "A", "A", "A", "", false },
    { "PrefissoVuotoComeGliAltri", false, false, "61", Marzo12, false, "V", "D", "", "Numero doppio", false },
    // Receipts are one series even when credit notes are numbered apart.
    { "CorrispettiviUnicaSerie", false, false, "65", Marzo12, true, "C", "D", "A", "Numero doppio", false },
    { "PrefissoErrato", false, false, "60", Marzo12, false, "V", "D", "A", "", false, "MovPnTes", 0, true },
    { "SenzaProtocolloObbligatorio", false, false, "60", Marzo12, false, "V", "D", "A", "", false, "MovPnTes",
        0, false, "N" },
    { "DataProtocolloVuota", false, false, "60", QDate(), false, "V", "D", "A", "", false },
    { "NumeroVuoto", false, false, " ", Marzo12, false, "V", "D", "A", "", false },
};

// Fills the same small company for each case: one register, five causals and seven entries, each
// entry holding the number that some cases look for.
class Controlli : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoControllo>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        ctx.ggMenuClient = &host;
        // The codes give type, register and sign. 'ASV' belongs to the sales register but has type
        // 'AS', so the entry using it must not count as a double.
        for (const char *c : { "('FV', 'V', 'V', 'D')", "('NCV', 'V', 'V', 'A')", "('ASV', 'AS', 'V', 'D')",
                 "('FA', 'A', 'A', 'A')", "('COR', 'C', 'C', 'A')" })
            esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc) VALUES ")
                + QLatin1String(c));
        // DataUltDocNC is left out and so stays NULL: for the credit note series just the number
        // can be out of sequence.
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC) "
                              "VALUES (2026, 'V', 'A', 56, %1, 3)")
                   .arg(Sql(Marzo10, tiposql::Data)));
        // Entry 5 holds 60, the number most double cases use. The case named LaRegistrazioneStessa
        // takes number 5 itself and must not find its own protocol.
        registrazione("MovPnTes", 2026, 5, "2026-02-01", "FV", "A", 60);
        registrazione("MovPnTes", 2026, 6, "2026-02-02", "NCV", "A", 66);
        registrazione("MovPnTes", 2026, 7, "2026-02-03", "ASV", "A", 62);
        registrazione("MovPnTesFitt", 2026, 8, "2026-02-04", "FV", "A", 63);
        // Number 64 belongs to an entry registered in 2025, so a 2026 entry may use it.
        registrazione("MovPnTes", 2025, 9, "2025-12-30", "FV", "A", 64);
        registrazione("MovPnTes", 2026, 10, "2026-02-05", "COR", "A", 65);
        // A null prefix is stored as NULL, and a header with an empty prefix must still recognise
        // 61 as its double.
        registrazione("MovPnTes", 2026, 11, "2026-02-06", "FV", nullptr, 61);
    }
    void TearDown() override { Chiudi(); }

    // The date goes into both DataReg and DataProt, since %4 appears twice in the statement. A
    // null pref is written as NULL, not as an empty text.
    void registrazione(const char *tabella, int anno, int numReg, const char *dataReg, const char *causale,
        const char *pref, int num)
    {
        esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt) "
                              "VALUES (%2, %3, %4, '%5', %6, %7, %4)")
                   .arg(QLatin1String(tabella))
                   .arg(anno)
                   .arg(numReg)
                   .arg(Sql(QDate::fromString(QLatin1String(dataReg), Qt::ISODate), tiposql::Data),
                       QLatin1String(causale),
                       pref ? QStringLiteral("'%1'").arg(QLatin1String(pref)) : QStringLiteral("NULL"))
                   .arg(num));
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

TEST_P(Controlli, Avvisi)
{
    const CasoControllo &c = std::get<1>(GetParam());
    host.ImpostaParametro(
        QStringLiteral("Ditta.NumNcSepar"), c.ncSepar ? QStringLiteral("S") : QStringLiteral("N"));
    ProtocolloTestata t;
    ImpostaTestata(t);
    t.inserimento = c.inserimento;
    t.numProtModif = c.digitato;
    t.numProt = QString::fromLatin1(c.numProt);
    t.dataProt = c.dataProt;
    t.tipoReg = QString::fromLatin1(c.tipoReg);
    // Gives the header a causal type that matches its register; the types left out of the
    // numbering are tested elsewhere.
    t.tipoCausale = t.tipoReg;
    t.segnoPrinc = QString::fromLatin1(c.segno);
    t.pref = QString::fromLatin1(c.pref);
    t.tabellaTestata = QString::fromLatin1(c.tabella);
    t.numReg = c.numReg;
    t.prefErrato = c.prefErrato;
    t.obbProtocollo = QString::fromLatin1(c.obbProtocollo);
    // A leftover warning: even the cases where no check applies must end with the field cleared.
    t.avvisoProt = QStringLiteral("vecchio");
    ContrValNumProt(ctx, messaggi, t);
    EXPECT_EQ(t.avvisoProt, QString::fromUtf8(c.avviso));
    EXPECT_EQ(t.numProtModif, c.digitatoDopo);
    // A double also opens a message with a single button, while "Non in sequenza" stays beside the
    // number and interrupts nobody.
    if (QLatin1String(c.avviso) == QLatin1String("Numero doppio")) {
        ASSERT_EQ(messaggi.Messaggi().size(), 1u);
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("Attenzione: Esiste un'altra registrazione con stesso prefisso, numero e anno "
                           "data protocollo"));
        EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList({ QStringLiteral("&Ok") }));
    } else {
        EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();
    }
}

// A number the program proposed to a new entry, taken at another station before the save, is not
// the operator's double: the next free number of the register is proposed instead, without a word.
class ControlliProposta : public Controlli
{
};

TEST_P(ControlliProposta, NumeroPropostoPresoAltrovePassaAlLibero)
{
    // Set here because this test ignores its case and takes just the engine from the parameter.
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QStringLiteral("N"));
    // The proposed round has to come first: it expects no messages at all, and the typed round
    // that follows opens one.
    for (const bool digitato : { false, true }) {
        SCOPED_TRACE(digitato ? "digitato" : "proposto");
        ProtocolloTestata t;
        ImpostaTestata(t);
        t.numProtModif = digitato;
        // Already held by entry 5 of the fixture.
        t.numProt = QStringLiteral("60");
        ContrValNumProt(ctx, messaggi, t);
        if (digitato) {
            EXPECT_EQ(t.numProt, QStringLiteral("60"));
            EXPECT_EQ(t.avvisoProt, AvvisoNumeroDoppio);
        } else {
            // The new proposal is the first free number after 60, although 57 is free too. The 61
            // of entry 11 has no prefix and so belongs to another register.
            EXPECT_EQ(t.numProt, QStringLiteral("61"));
            EXPECT_EQ(t.avvisoProt, QString());
            EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();
        }
    }
}

// Same scheme as NomeCaso, for the fixture whose parameter carries a CasoControllo.
std::string NomeControllo(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoControllo>> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
}

INSTANTIATE_TEST_SUITE_P(Casi, Controlli,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiControllo)),
    NomeControllo);
// The first case is a mere filler for the parameter type inherited from Controlli, so the test
// runs once per engine.
INSTANTIATE_TEST_SUITE_P(Casi, ControlliProposta,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values(CasiControllo[0])),
    NomeControllo);

// --- eight program instances drawing numbers of one register --------------------------------------

constexpr int Processi = 8;
// Numbers drawn by each child: 8 x 200 = 1600 in total, which the parent then expects to be
// exactly 1 to 1600.
constexpr int Estrazioni = 200;
// One limit for the whole group of children, not for each of them.
constexpr int LimiteSecondi = 300;

// Answers every question with its first button ("&Si" to "riprovo?") and counts them.
class RispondeSi : public SinkMessaggi
{
public:
    // Never blocks, so a child with nobody in front of it keeps trying. The text is recorded for
    // the check at the end.
    int16_t Mostra(const RichiestaMessaggio &r) override
    {
        testi << r.testo;
        return 1;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        testi << testo;
        return 1;
    }
    // No text is ever supplied: an empty optional is the answer to a request for one.
    std::optional<QString> ChiediTesto(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QStringList testi;
};

// The child: PN_PROT_DB names the database, PN_PROT_ESITO the file for the numbers it drew.
TEST(FiglioProtocolli, DISABLED_Estrai)
{
    // The DISABLED_ prefix keeps this out of ordinary runs. If it is started without the variable
    // there is no database to work on, so it skips.
    const QString nome = qEnvironmentVariable("PN_PROT_DB");
    if (nome.isEmpty())
        GTEST_SKIP() << "solo come processo figlio del test di concorrenza";
    DbConn conn;
    // A connection of its own in a process of its own, so the children meet only inside the
    // database, as separate program instances would.
    const QString chiave = conn.ApriDb(nome);
    MenuHostMemoria host;
    // Credit notes are numbered apart here, but the header has sign "D", so all the draws compete
    // for the ordinary counter.
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QStringLiteral("S"));
    Contesto ctx = ContestoProva(conn, chiave, &host);
    RispondeSi risposte;
    QStringList estratti;
    int ritentativi = 0;
    for (int i = 0; i < Estrazioni; ++i) {
        for (int prova = 0;; ++prova) {
            // A bound on the attempts for one number: if the children kept blocking each other,
            // the test would fail instead of running forever.
            ASSERT_LT(prova, 2000) << "estrazione " << i << " mai riuscita";
            // A fresh header for each attempt, so nothing left by a failed one, such as a number,
            // influences the next.
            ProtocolloTestata t;
            ImpostaTestata(t);
            bool ok = false;
            try {
                // As the save runs it: its own unit of work, the number drawn and written inside.
                Transazione tr(conn, chiave);
                ok = AggNumProt(ctx, risposte, t);
                if (ok)
                    tr.conferma();
            } catch (const ErroreVb &e) {
                // The unit of work could not begin while another instance held the file.
                ASSERT_EQ(ggUtil().NumeroErrore(e.numero), errori::TabellaInUso)
                    << e.descrizione.toStdString();
            }
            if (ok) {
                estratti << t.numProt;
                break;
            }
            ++ritentativi;
        }
    }
    // Any other message would be a refusal or a fault that the automatic "yes" had hidden.
    for (const QString &m : risposte.testi)
        EXPECT_EQ(m, QStringLiteral("Tabella numeratore in uso: riprovo?"));
    // Written once, after the last draw. A child that stops earlier leaves no file, and the parent
    // notices.
    QFile f(qEnvironmentVariable("PN_PROT_ESITO"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((estratti.join(u'\n') + u'\n').toUtf8());
    // The counts go to standard output, which the parent collects and shows if this child fails.
    std::printf("figlio: %d ritentativi, %d domande\n", ritentativi, static_cast<int>(risposte.testi.size()));
}

// Starts without any LibriIva row, so the children also compete to create the register and not
// just to advance it.
class ConcorrenzaProtocolli : public DbProva
{
};

TEST_P(ConcorrenzaProtocolli, OttoProcessiEstraggonoNumeriSenzaBuchiNeDoppioni)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> figli;
    for (int n = 0; n < Processi; ++n) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the children start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PN_PROT_DB"), nomeDb());
        // A separate file per child, so the results need no coordination between processes.
        env.insert(QStringLiteral("PN_PROT_ESITO"), dir.filePath(QStringLiteral("esito%1.txt").arg(n)));
        p->setProcessEnvironment(env);
        // Joins standard error to standard output, so a single readAll returns the child's
        // complete report.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable with a filter that selects the child test alone, so a child
        // cannot start further children. The flag is needed because that test is disabled.
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=FiglioProtocolli.DISABLED_Estrai") });
        figli.push_back(std::move(p));
    }
    QDeadlineTimer limite(LimiteSecondi * 1000);
    for (auto &p : figli) {
        // The time left shrinks as the children are awaited in turn. The floor of 1 keeps the
        // argument positive, since a negative one would mean waiting without limit.
        if (!p->waitForFinished(static_cast<int>(std::max<qint64>(limite.remainingTime(), 1)))) {
            // Stops the whole group before failing, so no child goes on using the database or the
            // temporary folder.
            for (auto &q : figli) {
                q->kill();
                q->waitForFinished(5000);
            }
            FAIL() << "i processi figli non hanno finito entro " << LimiteSecondi << " secondi";
        }
    }
    QSet<int> numeri;
    int totale = 0;
    for (int n = 0; n < Processi; ++n) {
        QProcess &p = *figli[static_cast<size_t>(n)];
        const QString uscita = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString();
        // The exit code is not enough: a skipped child also exits with 0, but then reports no
        // passed test.
        EXPECT_TRUE(uscita.contains(QStringLiteral("[  PASSED  ] 1 test"))) << uscita.toStdString();
        QFile f(dir.filePath(QStringLiteral("esito%1.txt").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(righe.size(), Estrazioni);
        for (const QString &r : righe) {
            ++totale;
            // A number already in the set was given twice, by two children or by the same one.
            EXPECT_FALSE(numeri.contains(r.toInt())) << "numero dato due volte: " << r.toStdString();
            numeri.insert(r.toInt());
        }
    }
    EXPECT_EQ(totale, Processi * Estrazioni);
    // With 1600 numbers drawn, none repeated, this also proves there are no gaps: attempts that
    // were refused or undone used up no number.
    for (int i = 1; i <= Processi * Estrazioni; ++i)
        EXPECT_TRUE(numeri.contains(i)) << "numero mai dato: " << i;
    // The numerator must agree with the last number given, 1600, so the next entry would get 1601.
    EXPECT_EQ(valore(QStringLiteral(
                         "SELECT NumDoc FROM LibriIva WHERE Anno = 2026 AND TipoReg = 'V' AND Pref = 'A'"))
                  .toInt(),
        Processi * Estrazioni);
    // However many children found the register missing at the start, a single row must have been
    // created.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ConcorrenzaProtocolli, PN_MOTORI_DB);

} // namespace
