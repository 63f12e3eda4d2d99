// Values bound to the recordset's statements, on both engines: every column kind written,
// changed, found by its key and deleted comes back exactly as it went in; the column layout kept
// per statement text follows a table whose columns change; an append-only recordset keeps only
// its last row.

#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/NumeroErrore.h"
#include "platform/util/Decimale.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>

using namespace pn;
using namespace pn::test;

namespace {

// One column written with a first value, then changed to a second one.
struct CasoValore
{
    const char *nome;
    const char *tabella;
    const char *colonna;
    QVariant primo;
    QVariant secondo;
};

QString lungo()
{
    // Past 254 characters Qt hands text to the ODBC driver as long text, typed as such.
    return QStringLiteral("Descrizione Lunga ").repeated(20);
}

std::vector<CasoValore> casiValore()
{
    return {
        { "TestoConApici", "Causali", "Descrizione", QStringLiteral("L'anno dell'\"acconto\" '' ;--"),
            QStringLiteral("Dell'altro") },
        { "TestoUnicode", "Causali", "Descrizione", QStringLiteral("àèìòù € — ß Ω 中文 𝄞"),
            QStringLiteral("ÀÈÌ") },
        { "TestoLungo", "Causali", "Descrizione", lungo(), lungo().toLower() + QStringLiteral("x") },
        { "TestoVuotoENullo", "Causali", "Descrizione", QStringLiteral("prima"), QString() },
        { "Intero16Estremi", "LockGest", "PadreAnno", -32768, 32767 },
        { "Intero32Estremi", "LockGest", "PadreNumReg", QVariant(qint64(2147483647)),
            QVariant(qint64(-2147483647 - 1)) },
        { "Doppio", "Scadenze", "ImportoScad", 1936.27, 0.1 + 0.2 },
        { "ImportoQuattroDecimali", "PdcProg", "ProgrDare",
            QVariant::fromValue(Valuta::daDecimillesimi(999999999999999)),
            QVariant::fromValue(-Valuta::daDecimillesimi(1)) },
        { "ImportoDaTestoItaliano", "PdcProg", "ProgrAvere", QStringLiteral("1.234.567,8901"),
            QVariant::fromValue(Valuta::daDecimillesimi(5)) },
        { "Data", "PdcProg", "UltAgg", QDate(2024, 2, 29), QDate(9999, 12, 31) },
        { "DataVuota", "PdcProg", "UltAgg", DataVuota, QDate(2026, 1, 1) },
        { "DataOra", "LockGest", "Ora", QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)),
            QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)) },
    };
}

// What a value reads back as: the recordset's own conversion of what was written.
QVariant atteso(const QVariant &v, TipoCampo tipo)
{
    const Utilita &u = ggUtil();
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return {};
    switch (tipo) {
    case TipoCampo::Testo:
        return v.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        return static_cast<int>(v.toLongLong());
    case TipoCampo::Doppio:
        return Decimale::daDouble(v.toDouble()).toDouble();
    case TipoCampo::Importo:
        return QVariant::fromValue(u.CValuta(v));
    case TipoCampo::Data:
        return v.toDate();
    case TipoCampo::DataOra:
        return v.toDateTime();
    }
    return {};
}

// The cases run on both engines: the engine is the outer parameter.
class ValoreLegato : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoValore>>
{
protected:
    void SetUp() override
    {
        const MotoreProva motore = std::get<0>(GetParam());
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        db_ = std::make_unique<DatabaseProva>(motore);
        chiave = conn.ApriDb(db_->nome());
        conn.RichiediUnitaDiLavoro(false);
    }
    void TearDown() override
    {
        conn.ChiudiTutto();
        db_.reset();
    }

    QVariant leggi(const QString &sql)
    {
        const QString k = rs.ApriRecDat(conn, chiave, {}, sql, false, tiporecdat::Snapshot);
        return rs.RecDatVuoto(k) ? QVariant(QStringLiteral("<nessuna riga>"))
                                 : rs.LeggiCampoNull(k, QStringLiteral("v"));
    }
    int conta(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    DbConn conn;
    QString chiave;
    GestRecDat rs;

private:
    std::unique_ptr<DatabaseProva> db_;
};

TEST_P(ValoreLegato, TornaUgualeScrittoCambiatoTrovatoECancellato)
{
    const CasoValore &c = std::get<1>(GetParam());
    const Tabella *t = catalogo().tabella(QString::fromLatin1(c.tabella));
    ASSERT_NE(t, nullptr);
    const QString colonna = QString::fromLatin1(c.colonna);
    const TipoCampo tipo = t->colonna(colonna)->tipo;

    // The key of the row: "K" in text columns, 1 in number columns.
    const auto scriviChiave = [&](const QString &k) {
        for (const QString &col : t->chiave)
            rs.ScriviCampo(k, col,
                t->colonna(col)->tipo == TipoCampo::Testo ? QVariant(QStringLiteral("K")) : QVariant(1));
    };
    const QString selezione = QStringLiteral("SELECT * FROM %1").arg(t->nome);
    const QString k = rs.ApriRecDat(conn, chiave, {}, selezione + QStringLiteral(" WHERE 1 = 0"));
    rs.NuovoRec(k);
    scriviChiave(k);
    rs.ScriviCampo(k, colonna, c.primo);
    rs.AggiornaRec(k);
    const QString rilettura = QStringLiteral("SELECT %1 AS v FROM %2").arg(colonna, t->nome);
    EXPECT_EQ(leggi(rilettura), atteso(c.primo, tipo));

    // The change is written only where the row still holds the first value, compared as bound.
    const QString l = rs.ApriRecDat(conn, chiave, {}, selezione);
    ASSERT_EQ(rs.ContaRec(l), 1);
    rs.ModificaRec(l);
    rs.ScriviCampo(l, colonna, c.secondo);
    rs.AggiornaRec(l);
    EXPECT_EQ(leggi(rilettura), atteso(c.secondo, tipo));
    if (atteso(c.secondo, tipo).isNull()) {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL").arg(t->nome, colonna)), 1);
    }

    // The row is found again by its key.
    const QString m = rs.ApriRecDat(conn, chiave, {}, selezione + QStringLiteral(" WHERE 1 = 1"));
    ASSERT_FALSE(rs.RecDatVuoto(m));
    rs.CancellaRec(m);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t->nome)), 0);
}

// A value changed by someone else after the read is not overwritten, whatever its kind.
TEST_P(ValoreLegato, UnValoreCambiatoDaAltriNonVieneSovrascritto)
{
    const CasoValore &c = std::get<1>(GetParam());
    const Tabella *t = catalogo().tabella(QString::fromLatin1(c.tabella));
    const QString colonna = QString::fromLatin1(c.colonna);
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM %1").arg(t->nome));
    rs.NuovoRec(k);
    for (const QString &col : t->chiave)
        rs.ScriviCampo(
            k, col, t->colonna(col)->tipo == TipoCampo::Testo ? QVariant(QStringLiteral("K")) : QVariant(1));
    rs.ScriviCampo(k, colonna, c.primo);
    rs.AggiornaRec(k);
    rs.VaiUltimoModificato(k);
    // The row as written is read now, before someone else changes it.
    EXPECT_EQ(rs.LeggiCampoNull(k, colonna), atteso(c.primo, t->colonna(colonna)->tipo));
    EseguiInTransazione(conn, chiave, QStringLiteral("UPDATE %1 SET %2 = NULL").arg(t->nome, colonna));
    rs.ModificaRec(k);
    rs.ScriviCampo(k, colonna, c.secondo);
    const bool controllato
        = t->colonna(colonna)->tipo != TipoCampo::Doppio && t->colonna(colonna)->tipo != TipoCampo::DataOra;
    EXPECT_EQ(numeroErrore([&] { rs.AggiornaRec(k); }), controllato ? errori::DatiCambiati : 0);
}

std::string nomeCaso(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoValore>> &info)
{
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

INSTANTIATE_TEST_SUITE_P(Casi, ValoreLegato,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(casiValore())),
    nomeCaso);

class RecordsetLegato : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        conn.RichiediUnitaDiLavoro(false);
    }

    GestRecDat rs;
};

TEST_P(RecordsetLegato, ApertoConValoriTrovaIlCodiceInOgniMaiuscola)
{
    esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES ('FV', 'Fattura')"));
    esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES ('NC', 'Nota')"));
    const QString sql = QStringLiteral("SELECT Descrizione FROM Causali WHERE Causale = %1")
                            .arg(conn.dialetto(chiave).Segnaposto(TipoCampo::Testo, true));
    for (const auto &[codice, descrizione] :
        std::vector<std::pair<QString, QString>> { { QStringLiteral("fv"), QStringLiteral("Fattura") },
            { QStringLiteral("Nc"), QStringLiteral("Nota") },
            { QStringLiteral("FV"), QStringLiteral("Fattura") } }) {
        const QString k = rs.ApriRecDatLegato(conn, chiave, {}, sql, { codice }, tiporecdat::Snapshot);
        ASSERT_FALSE(rs.RecDatVuoto(k)) << codice.toStdString();
        EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("descrizione")).toString(), descrizione);
        rs.ChiudiRecDat(k);
    }
    const QString k
        = rs.ApriRecDatLegato(conn, chiave, {}, sql, { QStringLiteral("XX") }, tiporecdat::Snapshot);
    EXPECT_TRUE(rs.RecDatVuoto(k));
}

// Fault pinned: on the server a long text was compared with its citext column as plain text,
// so a row whose text someone had only written in other case was taken as changed.
TEST_P(RecordsetLegato, UnTestoLungoSiConfrontaSenzaBadareAlleMaiuscole)
{
    const QString testo = QStringLiteral("Causale Dal Testo Molto Lungo ").repeated(12);
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM Causali"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Causale"), QStringLiteral("LG"));
    rs.ScriviCampo(k, QStringLiteral("Descrizione"), testo);
    rs.AggiornaRec(k);
    rs.VaiUltimoModificato(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Descrizione")).toString(), testo);
    esegui(QStringLiteral("UPDATE Causali SET Descrizione = %1")
               .arg(ggUtil().FormatSql(testo.toLower(), tiposql::Testo)));
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("Descrizione"), QStringLiteral("corta"));
    EXPECT_EQ(numeroErrore([&] { rs.AggiornaRec(k); }), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM Causali")).toString(), QStringLiteral("corta"));
}

// The column layout is kept per statement text: a table whose columns change under the same
// text must not be read through the layout of the old one.
TEST_P(RecordsetLegato, LaStrutturaRicordataSegueLaTabellaCheCambia)
{
    const auto crea = [&](const QString &colonne) {
        esegui(QStringLiteral("CREATE TABLE PnProvaColonne (%1)").arg(colonne));
        esegui(QStringLiteral("INSERT INTO PnProvaColonne (Id, Nome, Valore) VALUES (1, 'uno', 10)"));
    };
    crea(QStringLiteral("Id INTEGER, Nome TEXT, Valore INTEGER"));
    const QString letterale = QStringLiteral("SELECT * FROM PnProvaColonne");
    const QString legato = QStringLiteral("SELECT * FROM PnProvaColonne WHERE Id = ?");
    const auto controlla = [&](const char *quando) {
        SCOPED_TRACE(quando);
        const QString k = rs.ApriRecDat(conn, chiave, {}, letterale, false, tiporecdat::Snapshot);
        ASSERT_FALSE(rs.RecDatVuoto(k));
        EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Nome")).toString(), QStringLiteral("uno"));
        EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Valore")).toInt(), 10);
        const QString l = rs.ApriRecDatLegato(conn, chiave, {}, legato, { 1 }, tiporecdat::Snapshot);
        ASSERT_FALSE(rs.RecDatVuoto(l));
        EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("Nome")).toString(), QStringLiteral("uno"));
        EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("Valore")).toInt(), 10);
    };
    controlla("prima");

    // The same names in another order, and one more.
    esegui(QStringLiteral("DROP TABLE PnProvaColonne"));
    crea(QStringLiteral("Valore INTEGER, Extra TEXT, Nome TEXT, Id INTEGER"));
    conn.DatabaseDao(chiave).DimenticaDefinizioni();
    controlla("dopo, con le definizioni dimenticate");

    // Without being told, the text read literally still finds each column by the driver's names.
    esegui(QStringLiteral("DROP TABLE PnProvaColonne"));
    crea(QStringLiteral("Nome TEXT, Id INTEGER, Valore INTEGER"));
    const QString k = rs.ApriRecDat(conn, chiave, {}, letterale, false, tiporecdat::Snapshot);
    ASSERT_FALSE(rs.RecDatVuoto(k));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Nome")).toString(), QStringLiteral("uno"));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Valore")).toInt(), 10);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Id")).toInt(), 1);
}

// A table's columns are the same whatever the case its name is spelled in, follow the table once
// the definitions are forgotten, and a name that is not a plain identifier finds none.
TEST_P(RecordsetLegato, LeColonneSeguonoLaTabellaInOgniMaiuscola)
{
    DbDao &dao = conn.DatabaseDao(chiave);
    const QStringList grafie { QStringLiteral("PnProvaCampi"), QStringLiteral("pnprovacampi"),
        QStringLiteral("PNPROVACAMPI") };
    const auto controlla = [&](const QStringList &attese) {
        for (const QString &nome : grafie) {
            QStringList lette = dao.Campi(nome);
            for (QString &c : lette)
                c = c.toLower();
            EXPECT_EQ(lette, attese) << nome.toStdString();
        }
    };
    esegui(QStringLiteral("CREATE TABLE PnProvaCampi (Id INTEGER, Nome TEXT)"));
    controlla({ QStringLiteral("id"), QStringLiteral("nome") });
    esegui(QStringLiteral("DROP TABLE PnProvaCampi"));
    esegui(QStringLiteral("CREATE TABLE PnProvaCampi (Valore INTEGER, Id INTEGER, Nome TEXT)"));
    dao.DimenticaDefinizioni();
    controlla({ QStringLiteral("valore"), QStringLiteral("id"), QStringLiteral("nome") });
    for (const QString &nome : { QString(), QStringLiteral("1PnProvaCampi"),
             QStringLiteral("PnProvaCampi WHERE 1 = 1"), QStringLiteral("PnProvaCampi\n"),
             QStringLiteral("PnProvaCampi;DROP TABLE Causali"), QStringLiteral("PnProvaCàmpi") })
        EXPECT_TRUE(dao.Campi(nome).isEmpty()) << nome.toStdString();
}

// An append-only recordset writes every row and keeps only the last one, which still reads
// back with the defaults the engine gave it.
TEST_P(RecordsetLegato, SoloAggiunteTieneSoloLUltimaRiga)
{
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg) VALUES (2026, 1, 1)"));
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM MovPnDettApp"), false,
        tiporecdat::Dynaset, opzionidb::SoloAggiunte);
    EXPECT_EQ(rs.ContaRec(k), 0); // the selection's rows are not read
    for (int riga = 2; riga <= 5; ++riga) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
        rs.ScriviCampo(k, QStringLiteral("RigReg"), riga);
        rs.ScriviCampo(k, QStringLiteral("DescrAgg"), QStringLiteral("riga %1").arg(riga));
        if (riga == 3)
            rs.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(Valuta::daDecimillesimi(31234)));
        rs.AggiornaRec(k);
        EXPECT_LE(rs.ContaRec(k), 1);
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 5);
    EXPECT_EQ(ggUtil().CValuta(valore(QStringLiteral("SELECT Importo FROM MovPnDettApp WHERE RigReg = 3"))),
        Valuta::daDecimillesimi(31234));
    // The fourth row took no amount: the third's did not stay behind in the reused row.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Importo IS NULL")).toInt(), 4);
    rs.VaiUltimoModificato(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("RigReg")).toInt(), 5);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("DescrAgg")).toString(), QStringLiteral("riga 5"));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("IvaPerCassa")).toString(), QStringLiteral("N"));
}

// Fault pinned: a kept row shared its storage with the next pending row, so writing the next
// row changed the one before it.
TEST_P(RecordsetLegato, LaRigaScrittaNonCambiaConLaSuccessiva)
{
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM TabEseCoge WHERE 1 = 0"));
    for (int anno : { 2025, 2026 }) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), anno);
        rs.AggiornaRec(k);
    }
    ASSERT_EQ(rs.ContaRec(k), 2);
    rs.PrimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2025);
    rs.ProssimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2026);
}

INSTANTIATE_TEST_SUITE_P(Motori, RecordsetLegato, PN_MOTORI_DB);

// Statements prepared once per text and kept with the connection.
class Preparate : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        for (int anno : { 2021, 2022, 2023 })
            esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno));
    }
    std::vector<int> anni(Lettura &q)
    {
        std::vector<int> v;
        while (q.next())
            v.push_back(q.value(0).toInt());
        return v;
    }
};

// Fault pinned: a read left half-way kept its statement open, and on a file the connection's
// later reads kept seeing the database as it was then.
TEST_P(Preparate, UnaLetturaLasciataAMetaNonFermaLaVistaDelDatabase)
{
    {
        Lettura q = conn.Leggi(
            chiave, QStringLiteral("SELECT Anno FROM TabEseCoge WHERE Anno >= ? ORDER BY Anno"), { 2000 });
        ASSERT_TRUE(q.next());
    }
    DbConn altro;
    EseguiInTransazione(
        altro, altro.ApriDb(nomeDb()), QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2024)"));
    Lettura q
        = conn.Leggi(chiave, QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE Anno >= ?"), { 2000 });
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    altro.ChiudiTutto();
}

TEST_P(Preparate, DueLettureDelloStessoTestoInsiemeNonSiConfondono)
{
    const QString sql = QStringLiteral("SELECT Anno FROM TabEseCoge WHERE Anno >= ? ORDER BY Anno");
    Lettura esterna = conn.Leggi(chiave, sql, { 2021 });
    ASSERT_TRUE(esterna.next());
    EXPECT_EQ(esterna.value(0).toInt(), 2021);
    {
        Lettura interna = conn.Leggi(chiave, sql, { 2023 });
        EXPECT_EQ(anni(interna), std::vector<int> { 2023 });
    }
    EXPECT_EQ(anni(esterna), (std::vector<int> { 2022, 2023 }));
    Lettura dopo = conn.Leggi(chiave, sql, { 2022 });
    EXPECT_EQ(anni(dopo), (std::vector<int> { 2022, 2023 }));
}

// More texts than the connection keeps: the oldest make way and, asked again, are prepared anew.
TEST_P(Preparate, OltreIlLimiteOgniTestoDaAncoraIlSuoRisultato)
{
    const auto testo
        = [](int n) { return QStringLiteral("SELECT COUNT(*) + %1 FROM TabEseCoge WHERE Anno >= ?").arg(n); };
    const auto conta = [&](int n) {
        Lettura q = conn.Leggi(chiave, testo(n), { 2022 });
        return q.next() ? q.value(0).toInt() : -1;
    };
    for (int giro = 0; giro < 2; ++giro)
        for (int n = 0; n < 260; n += giro + 1)
            ASSERT_EQ(conta(n), n + 2) << n;
    InUnitaDiLavoro(conn, chiave, [&] {
        for (int n = 0; n < 260; ++n)
            conn.ScriviLegato(chiave,
                QStringLiteral("UPDATE TabEseCoge SET TipoContabilita = ? WHERE Anno = ? AND %1 = %1").arg(n),
                { QStringLiteral("G"), 2021 + n % 3 });
    });
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE TipoContabilita = 'G'")).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Motori, Preparate, PN_MOTORI_DB);

} // namespace
