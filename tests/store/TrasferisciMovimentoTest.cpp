// An off-books entry moved into the journal, on both engines: the new entry posted with its lines,
// VAT rows and progressives under a fresh number, a number taken meanwhile, the refusals that leave
// nothing behind, and the failures before and after the commit.

#include "store/TrasferisciMovimento.h"

#include "ProvaCopieLavoro.h"
#include "ProvaStore.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <memory>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

const DescrittoreArchivio &Archivio(const char *lettera)
{
    return *ArchivioDi(QString::fromLatin1(lettera));
}

// A general entry of two lines, 100,00 from bank to revenue, or not balanced.
Registrazione Giroconto(int32_t numReg, bool quadrata = true)
{
    Registrazione r;
    r.numReg = numReg;
    r.causale = "GC";
    r.pagamento = nullptr;
    r.righe = { { "1", "60", "01", "002", "D", "100" },
        { "1", "60", "01", "003", "A", quadrata ? "100" : "90" } };
    r.righeIva = 0;
    return r;
}

class BaseTrasferimento : public DbProvaCaso
{
protected:
    bool Prepara(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        host.ImpostaUtente(QStringLiteral("mario"));
        ctxMario = ContestoProva(conn, chiave, &host);
        blocchi = std::make_unique<ComLock>(ctxMario, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        // Journal entries already there: 4 of this year, 9 of the year before.
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2026, 4, "
                              "'2026-02-01', 'GC'), (2025, 9, '2025-05-01', 'GC')"));
        return true;
    }
    void Libera()
    {
        blocchi.reset();
        Chiudi();
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    // The off-books entry 12 of 2026.
    void Extracontabile(const Registrazione &r)
    {
        const DescrittoreArchivio &f = Archivio("F");
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, f.testata, f.righe, f.iva, r);
        esegui(QStringLiteral("UPDATE %1 SET DescrLib = 'da trasferire' WHERE %2")
                   .arg(f.testata, Dove(r.numReg)));
    }
    Trasferimento Richiesta(int32_t numReg = 12) const
    {
        Trasferimento t;
        t.osFilePNTest = QStringLiteral("MovPnTesFitt");
        t.osFilePNDet = QStringLiteral("MovPnDettFitt");
        t.oiMovFittAnno = 2026;
        t.olMovFittNumReg = numReg;
        t.anno = 2026;
        t.dataReg = QDate(2026, 4, 20);
        return t;
    }
    RisultatoTrasferimento Trasferisci(const AgganciTrasferimento &agganci = {}, int32_t numReg = 12)
    {
        return TrasferisciInPrimaNota(ctxMario, messaggi, *blocchi, Richiesta(numReg), agganci);
    }
    // The off-books archive's own rows.
    QStringList Origine()
    {
        const DescrittoreArchivio &f = Archivio("F");
        QStringList s;
        for (const QString &t : { f.testata, f.righe, f.iva })
            s << RigheTabella(conn, chiave, t);
        return s;
    }
    // What a move may leave in the journal beyond the two entries already there.
    void NienteDiNuovo()
    {
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnIva")), 0);
        EXPECT_EQ(Conta(QStringLiteral("PdcProg")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
    }
    Progressivi Conto(const char *conto)
    {
        return LeggiProgressivi(conn, chiave, 2026, QStringLiteral("1"), QStringLiteral("60"),
            QStringLiteral("01"), QString::fromLatin1(conto));
    }

    MenuHostMemoria host;
    Contesto ctxMario;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
};

class Trasferisce : public ::testing::TestWithParam<MotoreProva>, public BaseTrasferimento
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
};

template<typename C>
class TrasferisceCasi : public ::testing::TestWithParam<std::tuple<MotoreProva, C>>, public BaseTrasferimento
{
public:
    using Caso = C;

protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
};

using pn::test::NomeMotoreCaso;

#define PN_CASI(Classe, ...)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Casi, Classe,                                                                   \
        ::testing::Combine(                                                                                  \
            ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values(__VA_ARGS__)),  \
        NomeMotoreCaso<Classe::Caso>)

// --- the move -------------------------------------------------------------------------------------

TEST_P(Trasferisce, LaRegistrazioneEntraInPrimaNotaContabilizzata)
{
    Registrazione r = Giroconto(12);
    r.righeIva = 2;
    Extracontabile(r);
    const QStringList origine = Origine();

    const RisultatoTrasferimento esito = Trasferisci();

    ASSERT_EQ(esito.esito, EsitoTrasferimento::Trasferito) << messaggi.Testi().join(u'\n').toStdString();
    // Numbered over every year: the highest is 9 of 2025.
    EXPECT_EQ(esito.numReg, 10);
    EXPECT_EQ(
        messaggi.Testi(), QStringList { QStringLiteral("Creato movimento con numero riferimento: 10") });
    EXPECT_FALSE(esito.residuo);

    // The header is a copy under the new key and date.
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE %1").arg(Dove(10))).toString(),
        u"da trasferire");
    EXPECT_EQ(valore(QStringLiteral("SELECT CIG FROM MovPnTes WHERE %1").arg(Dove(10))).toString(), u"CIG9");
    EXPECT_EQ(valore(QStringLiteral("SELECT DataReg FROM MovPnTes WHERE %1").arg(Dove(10))).toDate(),
        QDate(2026, 4, 20));
    // Lines and VAT rows posted under it, the progressives moved, nothing left to post or locked.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(10)), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDett WHERE %1 AND RigReg = 2").arg(Dove(10)))
                  .toString(),
        u"riga");
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), Dove(10)), 2);
    EXPECT_EQ(Conto("002").progrDare.value_or(Valuta()), Eur("100"));
    EXPECT_EQ(Conto("003").progrAvere.value_or(Valuta()), Eur("100"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze")), 0);
    // The off-books entry is left as it was: its delete is the header window's.
    EXPECT_EQ(Origine(), origine);
}

TEST_P(Trasferisce, UnNumeroPresoNelFrattempoPassaAlSeguenteConLeRighe)
{
    Extracontabile(Giroconto(12));
    AgganciTrasferimento agganci;
    agganci.numeroPreso = [&](int16_t anno, int32_t numero) {
        conn.EseguiSql(chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DescrLib) VALUES (%1, %2, 'altro utente')")
                .arg(anno)
                .arg(numero));
    };

    const RisultatoTrasferimento esito = Trasferisci(agganci);

    ASSERT_EQ(esito.esito, EsitoTrasferimento::Trasferito) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(esito.numReg, 11);
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE %1").arg(Dove(10))).toString(),
        u"altro utente");
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE %1").arg(Dove(11))).toString(),
        u"da trasferire");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(11)), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(10)), 0);
    EXPECT_EQ(messaggi.Ultimo().testo(), u"Creato movimento con numero riferimento: 11");
}

// On the server another user can write the number between its reading and the header's write;
// the file engine lets one writer at a time into the unit of work, so there nobody can.
TEST_P(Trasferisce, UnAltroUtenteCheScriveIlNumeroSulServerLoLasciaAlSeguente)
{
    if (GetParam() != MotoreProva::Postgres)
        GTEST_SKIP() << "solo sul server più scrittori stanno insieme in un'unità di lavoro";
    Extracontabile(Giroconto(12));
    AgganciTrasferimento agganci;
    agganci.numeroPreso = [&](int16_t anno, int32_t numero) {
        AltroUtente luigi(nomeDb(),
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DescrLib) VALUES (%1, %2, 'luigi')")
                .arg(anno)
                .arg(numero),
            std::chrono::milliseconds(0));
        luigi.Attendi();
    };

    const RisultatoTrasferimento esito = Trasferisci(agganci);

    ASSERT_EQ(esito.esito, EsitoTrasferimento::Trasferito) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(esito.numReg, 11);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE %1").arg(Dove(10))).toString(), u"luigi");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(11)), 2);
}

TEST_P(Trasferisce, UndiciNumeriPresiAnnullanoTuttoConLErroreDellInserimentoNumerato)
{
    Extracontabile(Giroconto(12));
    const QStringList origine = Origine();
    AgganciTrasferimento agganci;
    agganci.numeroPreso = [&](int16_t anno, int32_t numero) {
        for (int i = 0; i <= 10; ++i)
            conn.EseguiSql(chiave,
                QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (%1, %2)")
                    .arg(anno)
                    .arg(numero + i));
    };

    const RisultatoTrasferimento esito = Trasferisci(agganci);

    EXPECT_EQ(esito.esito, EsitoTrasferimento::Fallito);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    const QString duplicata = QString::number(
        GetParam() == MotoreProva::Postgres ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(") + duplicata + u')'))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_TRUE(messaggi.Ultimo().testo().endsWith(QStringLiteral(" - UpdateNoKeyDoppia")))
        << messaggi.Ultimo().testo().toStdString();
    // The other user's rows went with the unit of work they were written in.
    NienteDiNuovo();
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Origine(), origine);
}

TEST_P(Trasferisce, NumeratoNellAnnoConAzzeraS)
{
    host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
    Extracontabile(Giroconto(12));
    const RisultatoTrasferimento esito = Trasferisci();
    ASSERT_EQ(esito.esito, EsitoTrasferimento::Trasferito);
    EXPECT_EQ(esito.numReg, 5);
}

// --- refusals: nothing is written and the operator may try again --------------------------------

struct CasoRifiuto
{
    std::string nome;
    bool testata = true; // the off-books header is there
    bool righe = true; // with its lines
    bool bloccato = false; // the new number is locked by someone else
    QStringList testi;
};

class RifiutoTrasferimento : public TrasferisceCasi<CasoRifiuto>
{
};

TEST_P(RifiutoTrasferimento, NienteScrittoENienteBloccato)
{
    if (caso().testata) {
        Registrazione r = Giroconto(12);
        if (!caso().righe)
            r.righe.clear();
        Extracontabile(r);
    }
    if (caso().bloccato)
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', "
                           "2026, 10, 'luigi', '1', 'C')"));
    const QStringList origine = Origine();

    const RisultatoTrasferimento esito = Trasferisci();

    EXPECT_EQ(esito.esito, EsitoTrasferimento::Respinto);
    const QStringList testi = messaggi.Testi();
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.mid(testi.size() - caso().testi.size()), caso().testi) << testi.join(u'\n').toStdString();
    NienteDiNuovo();
    EXPECT_EQ(Origine(), origine);
    // Only the other user's lock is there, untouched.
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), caso().bloccato ? 1 : 0);
    if (caso().bloccato) {
        EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), u"luigi");
    }
}

PN_CASI(RifiutoTrasferimento,
    CasoRifiuto { "MovimentoAssente", false, false, false,
        { QStringLiteral("Non ci sono movimenti nell'intervallo") } },
    CasoRifiuto { "SenzaRighe", true, false, false,
        { QStringLiteral("Non ci sono dettagli nel movimento da trasferire") } },
    CasoRifiuto {
        "NumeroBloccato", true, true, true, { QStringLiteral("Trasferimento registrazione non riuscita") } });

// --- a posting that fails after the commit --------------------------------------------------------

struct CasoContabilizzazione
{
    std::string nome;
    bool quadrata = true; // the lines balance
    bool errore = false; // an error once the entry was posted, before its unit of work ends
};

class ContabilizzazioneFallita : public TrasferisceCasi<CasoContabilizzazione>
{
protected:
    AgganciTrasferimento Agganci() const
    {
        AgganciTrasferimento a;
        if (caso().errore)
            a.commit.dopo = [](FaseCommit f) {
                if (f == FaseCommit::Contabilizzato)
                    throw ErroreVb(3051, QStringLiteral("Disco pieno"));
            };
        return a;
    }
};

// Fault pinned: a posting that failed left the new journal header, its working lines and its lock
// behind, and "&Ok" again made a second journal entry of the same off-books entry.
TEST_P(ContabilizzazioneFallita, NonLasciaTestataNeRigheNeBlocco)
{
    Extracontabile(Giroconto(12, caso().quadrata));
    const QStringList origine = Origine();

    const RisultatoTrasferimento esito = Trasferisci(Agganci());

    EXPECT_EQ(esito.esito, EsitoTrasferimento::Fallito);
    EXPECT_FALSE(esito.residuo);
    NienteDiNuovo();
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Origine(), origine);
    // The posting told its reason, then the move its failure.
    ASSERT_GE(messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(messaggi.Ultimo().testo(), u"Trasferimento registrazione non riuscita");

    // Corrected, the same entry goes into the journal once, under the number the failure freed.
    if (!caso().quadrata)
        esegui(QStringLiteral("UPDATE MovPnDettFitt SET Importo = 100, ImportoMon = 100 WHERE RigReg = 2"));
    const RisultatoTrasferimento ancora = Trasferisci();
    ASSERT_EQ(ancora.esito, EsitoTrasferimento::Trasferito) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(ancora.numReg, 10);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("DescrLib = 'da trasferire'")), 1);
    EXPECT_EQ(Conto("002").progrDare.value_or(Valuta()), Eur("100"));
}

PN_CASI(ContabilizzazioneFallita, CasoContabilizzazione { "NonQuadrata", false, false },
    CasoContabilizzazione { "ErroreDopoLaContabilizzazione", true, true });
#undef PN_CASI

// When the entry whose posting failed cannot be taken away either, it stays under its lock and is
// named: the operator is not told that nothing happened.
TEST_P(Trasferisce, UnaRimozioneFallitaLasciaLaRegistrazioneBloccataENominata)
{
    Extracontabile(Giroconto(12, false));
    AgganciTrasferimento agganci;
    agganci.rimozione = [] { throw ErroreVb(3051, QStringLiteral("Disco pieno")); };

    const RisultatoTrasferimento esito = Trasferisci(agganci);

    EXPECT_EQ(esito.esito, EsitoTrasferimento::Fallito);
    EXPECT_TRUE(esito.residuo);
    EXPECT_EQ(esito.numReg, 10);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), Dove(10)), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(10)), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND %1").arg(Dove(10))).toString(),
        u"1");
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non è stato possibile aggiornare la registrazione: verificare i file di appoggio\r\n"
                       "(anno: 2026 - Num.: 10)"));
}

TEST_P(Trasferisce, RigheDiLavoroRimasteSottoIlNuovoNumeroNonVengonoContabilizzate)
{
    Extracontabile(Giroconto(12));
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                          "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon) VALUES (2026, 10, 3, "
                          "'1', '60', '01', '002', 'D', 5, 5)"));
    const RisultatoTrasferimento esito = Trasferisci();
    ASSERT_EQ(esito.esito, EsitoTrasferimento::Trasferito) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(10)), 2);
    EXPECT_EQ(Conto("002").progrDare.value_or(Valuta()), Eur("100"));
}

TEST_P(Trasferisce, LaPrimaNotaStessaNonSiTrasferisce)
{
    Trasferimento t = Richiesta(4);
    t.osFilePNTest = QStringLiteral("MovPnTes");
    t.osFilePNDet = QStringLiteral("MovPnDett");
    const RisultatoTrasferimento esito = TrasferisciInPrimaNota(ctxMario, messaggi, *blocchi, t);
    EXPECT_EQ(esito.esito, EsitoTrasferimento::Respinto);
    EXPECT_EQ(messaggi.Testi(),
        QStringList { QStringLiteral("Archivio delle registrazioni non valido: MovPnTes") });
    NienteDiNuovo();
}

INSTANTIATE_TEST_SUITE_P(Motori, Trasferisce, PN_MOTORI_DB);

} // namespace
