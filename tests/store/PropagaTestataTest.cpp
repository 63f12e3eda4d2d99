// Header changes of a saved entry carried into its lines: the base values, the questions of the
// save and what becomes of the due dates, the rate change, and the four updates of the lines on
// both engines (lines changed by hand keep their values).

#include "store/PropagaTestata.h"

#include "contesto/Contesto.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;
using namespace Qt::StringLiterals;

namespace {

// Covers how a changed header of a saved entry reaches its detail lines. SalDatiBase gives the
// values to compare against; ConfrontaTestata compares them with the current header, asks the user
// where needed and returns flags; each VerAggCambio function takes one flag and updates the lines
// in the database. The comparison tests start from this header, change a few fields and use
// scripted answers, which must be queued before the call that asks. The update tests write the
// lines of one entry, call the function under test and read single columns back.
ValoriTestata Base()
{
    ValoriTestata v;
    v.preProt = u"A"_s;
    v.numProt = u"12"_s;
    v.dataProt = u"10/03/2026"_s;
    v.preDoc = u"X"_s;
    v.numDoc = u"F-7"_s;
    v.dataDoc = u"08/03/2026"_s;
    v.centroDiCosto = u"CDC1"_s;
    v.blackList = u"N"_s;
    v.cambio = u"1,25"_s;
    v.pagamento = u"RB30"_s;
    v.cig = u"CIG1"_s;
    v.cup = u"CUP1"_s;
    return v;
}

// With 2 as second argument the base stays empty until the first argument is true, so an entry
// still being inserted has nothing to compare with. With 1 or 3 the header is kept even when the
// first argument is false.
TEST(SalDatiBase, InserendoNonTieneNullaSalvoDopoLInserimento)
{
    const ValoriTestata v = Base();
    EXPECT_EQ(SalDatiBase(false, 2, v).numProt, QString());
    EXPECT_EQ(SalDatiBase(false, 2, v).pagamento, QString());
    EXPECT_EQ(SalDatiBase(true, 2, v).numProt, QStringLiteral("12"));
    EXPECT_EQ(SalDatiBase(false, 1, v).cup, QStringLiteral("CUP1"));
    // a duplicated entry keeps what it was prepared with
    EXPECT_EQ(SalDatiBase(false, 3, v).centroDiCosto, QStringLiteral("CDC1"));
}

// --- operation 27 ------------------------------------------------------------------------------

struct CasoConfronto
{
    const char *nome;
    const char *tipoDett;
    std::function<void(ValoriTestata &)> cambia;
    // 1 accepts the change, 2 refuses it.
    std::vector<int16_t> risposte; // one per question, in order
    QStringList messaggi; // the first line of each message shown
    CambiTestata atteso;
};

class Confronto : public ::testing::TestWithParam<CasoConfronto>
{
};

TEST_P(Confronto, FlagEMessaggi)
{
    const CasoConfronto &c = GetParam();
    MessaggiScriptati msg;
    for (int16_t r : c.risposte)
        msg.Rispondi(r);
    ValoriTestata attuali = Base();
    c.cambia(attuali);
    const CambiTestata r = ConfrontaTestata(msg, Base(), attuali, QString::fromLatin1(c.tipoDett));
    QStringList prime;
    // Keeps the text before the first line break, which is enough to tell the questions apart and
    // check their order.
    for (const QString &t : msg.Testi())
        prime << t.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(prime, c.messaggi);
    EXPECT_EQ(r.mbAggCambioProt, c.atteso.mbAggCambioProt);
    EXPECT_EQ(r.mbAggCambioDoc, c.atteso.mbAggCambioDoc);
    EXPECT_EQ(r.mbAggCambioCDC, c.atteso.mbAggCambioCDC);
    EXPECT_EQ(r.mbAggCambioBlackList, c.atteso.mbAggCambioBlackList);
    EXPECT_EQ(r.miAggScad, c.atteso.miAggScad);
    // An answer left over means that an expected question was not asked.
    EXPECT_EQ(msg.RisposteInAttesa(), 0u);
}

// Fills CambiTestata by position, so the arguments must follow the order of its fields. Two
// swapped booleans would still build.
CambiTestata Flag(bool prot, bool doc, bool cdc, bool bl, int16_t scad)
{
    return { prot, doc, cdc, bl, scad };
}

const QString Prot = QStringLiteral("Modificato Numero Protocollo");
const QString Doc = QStringLiteral("Modificato Numero Documento");

// With "F" a changed protocol or document sets its flag without a question, with "D" it asks
// first. The cost centre asks with both types. A black list change asks with "F" and is ignored
// with "D". The last number is for the due dates: 0 for no change, 1 for a removed payment, 2 for
// a replaced payment or an accepted change of CIG or CUP while a payment is set.
INSTANTIATE_TEST_SUITE_P(Casi, Confronto,
    ::testing::Values(
        CasoConfronto { "NienteCambiato", "F", [](ValoriTestata &) {}, {}, {}, Flag(false, false, false, false, 0) },
        CasoConfronto { "SoloMaiuscole", "D",
            [](ValoriTestata &v) {
                // Letter case alone is no change: "f-7" against "F-7" asks nothing, even with "D",
                // which asks about a real difference.
                v.preProt = u"a"_s;
                v.preDoc = u"x"_s;
                v.numDoc = u"f-7"_s;
            },
            {}, {}, Flag(false, false, false, false, 0) },
        CasoConfronto { "FatturaProtocolloSenzaDomanda", "F", [](ValoriTestata &v) { v.numProt = u"13"_s; }, {}, {},
            Flag(true, false, false, false, 0) },
        CasoConfronto { "FatturaDocumentoSenzaDomanda", "F", [](ValoriTestata &v) { v.dataDoc = u"09/03/2026"_s; },
            {}, {}, Flag(false, true, false, false, 0) },
        CasoConfronto { "AltraCausaleProtocolloSi", "D", [](ValoriTestata &v) { v.numProt = u"13"_s; }, { 1 },
            { Prot }, Flag(true, false, false, false, 0) },
        CasoConfronto { "AltraCausaleDocumentoNo", "D", [](ValoriTestata &v) { v.numDoc = u"F-8"_s; }, { 2 },
            { Doc }, Flag(false, false, false, false, 0) },
        CasoConfronto { "CentroDiCostoRifiutato", "F", [](ValoriTestata &v) { v.centroDiCosto = u"CDC2"_s; }, { 2 },
            { QStringLiteral("Modificato Centro di Costo") }, Flag(false, false, false, false, 0) },
        CasoConfronto { "NumeroEDataProtocolloVuotiNonChiede", "D",
            [](ValoriTestata &v) {
                // When number and date are both empty the change is not carried into the lines,
                // and a lone blank counts as empty. Removing just the prefix, as in
                // SoloPrefissoTolto, still sets the flag.
                v.numProt = u""_s;
                v.dataProt = u" "_s;
            },
            {}, {}, Flag(false, false, false, false, 0) },
        CasoConfronto { "NumeroEDataDocumentoVuotiNonChiede", "F",
            [](ValoriTestata &v) {
                // With "F" the flag would be set without asking, so this case shows that the empty
                // pair holds back the flag itself and not just the question.
                v.numDoc = u""_s;
                v.dataDoc = u""_s;
            },
            {}, {}, Flag(false, false, false, false, 0) },
        CasoConfronto { "SoloPrefissoTolto", "F", [](ValoriTestata &v) { v.preProt = u""_s; }, {}, {},
            Flag(true, false, false, false, 0) },
        CasoConfronto { "CentroDiCostoTolto", "F", [](ValoriTestata &v) { v.centroDiCosto = u""_s; }, { 1 },
            { QStringLiteral("Modificato Centro di Costo") }, Flag(false, false, true, false, 0) },
        CasoConfronto { "BlackListFattura", "F", [](ValoriTestata &v) { v.blackList = u"S"_s; }, { 1 },
            { QStringLiteral("Modificato flag blacklist") }, Flag(false, false, false, true, 0) },
        CasoConfronto { "BlackListSenzaRigheFattura", "D", [](ValoriTestata &v) { v.blackList = u"S"_s; }, {}, {},
            Flag(false, false, false, false, 0) },
        CasoConfronto { "PagamentoTolto", "F", [](ValoriTestata &v) { v.pagamento = u""_s; }, { 1 },
            { QStringLiteral("Tolta Condizione di pagamento") }, Flag(false, false, false, false, 1) },
        CasoConfronto { "PagamentoSostituito", "F", [](ValoriTestata &v) { v.pagamento = u"RD60"_s; }, {}, {},
            Flag(false, false, false, false, 2) },
        CasoConfronto { "CigCambiatoConPagamento", "F", [](ValoriTestata &v) { v.cig = u"CIG2"_s; }, { 1 },
            { QStringLiteral("Variati CIG o CUP ") }, Flag(false, false, false, false, 2) },
        CasoConfronto { "CupCambiatoConPagamento", "F", [](ValoriTestata &v) { v.cup = u"CUP2"_s; }, { 1 },
            { QStringLiteral("Variati CIG o CUP ") }, Flag(false, false, false, false, 2) },
        CasoConfronto { "PagamentoECigCambiatiSenzaAvviso", "F",
            [](ValoriTestata &v) {
                // The replaced payment already gives 2, so the CIG change asks nothing more.
                v.pagamento = u"RD60"_s;
                v.cig = u"CIG2"_s;
            },
            {}, {}, Flag(false, false, false, false, 2) },
        CasoConfronto { "TuttoInsiemeNellOrdine", "D",
            [](ValoriTestata &v) {
                // The messages come in the order protocol, document, cost centre, payment. Answers
                // 1, 2, 1, 1 turn off the document flag alone, so an answer that reached the wrong
                // question would show in the flags.
                v.numProt = u"13"_s;
                v.numDoc = u"F-8"_s;
                v.centroDiCosto = u"CDC2"_s;
                v.pagamento = u""_s;
            },
            { 1, 2, 1, 1 },
            { Prot, Doc, QStringLiteral("Modificato Centro di Costo"),
                QStringLiteral("Tolta Condizione di pagamento") },
            Flag(true, false, true, false, 1) }),
    [](const ::testing::TestParamInfo<CasoConfronto> &i) { return std::string(i.param.nome); });

TEST(Confronto, SenzaBaseIlCupConPagamentoVuotoNonChiede)
{
    MessaggiScriptati msg;
    ValoriTestata base = Base();
    // Empty both before and after: without a payment a new CUP gives 0 and shows no message,
    // unlike CupCambiatoConPagamento.
    base.pagamento = u""_s;
    ValoriTestata attuali = base;
    attuali.cup = u"NUOVO"_s;
    EXPECT_EQ(ConfrontaTestata(msg, base, attuali, QStringLiteral("F")).miAggScad, 0);
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST(Confronto, MessaggiCompleti)
{
    MessaggiScriptati msg;
    // Meant for the protocol question. The second message has Ok as its one button, and the
    // returned flags are not examined here. Type "D" is needed because "F" would not ask about the
    // protocol.
    msg.Rispondi(1);
    ValoriTestata attuali = Base();
    attuali.numProt = u"99"_s;
    attuali.pagamento = u""_s;
    ConfrontaTestata(msg, Base(), attuali, QStringLiteral("D"));
    ASSERT_EQ(msg.Messaggi().size(), 2u);
    EXPECT_EQ(msg.Messaggi()[0].testo(),
        QStringLiteral("Modificato Numero Protocollo\r\nAggiorno righe di dettaglio corrispondenti"));
    EXPECT_EQ(msg.Messaggi()[0].pulsanti(), (QStringList { u"&Si"_s, u"&No"_s }));
    EXPECT_EQ(msg.Messaggi()[1].testo(),
        QStringLiteral(
            "Tolta Condizione di pagamento\r\nVengono cancellare le scadenze create in precedenza"));
    EXPECT_EQ(msg.Messaggi()[1].pulsanti(), (QStringList { u"&Ok"_s }));
}

// A new protocol number and a removed payment still give 0; a different rate gives 2. The extra
// zero of "1,250" against "1,25" is enough to count as different.
TEST(CambiatoMov, SoloIlCambioConta)
{
    ValoriTestata a = Base();
    a.numProt = u"77"_s;
    a.pagamento = u""_s;
    EXPECT_EQ(CambiatoMov(Base(), a), 0);
    a.cambio = u"1,250"_s;
    EXPECT_EQ(CambiatoMov(Base(), a), 2);
}

// --- the four updates --------------------------------------------------------------------------

struct RigaDett
{
    // The tests fill these fields by position and stop at the last one they need, leaving the rest
    // Null. A field inserted in the middle would shift their values.
    int32_t rig = 0;
    const char *tipoPartita = nullptr; // "1" general account
    const char *gruppo = nullptr, *mastro = nullptr, *conto = nullptr;
    const char *iva = nullptr;
    const char *forzatura = nullptr;
    const char *preProt = nullptr, *numProt = nullptr, *dataProt = nullptr; // nullptr: Null
    const char *preDoc = nullptr, *numDoc = nullptr, *dataDoc = nullptr;
    const char *cdc = nullptr;
    const char *blackList = nullptr;
};

class AggiornaRighe : public DbProva
{
protected:
    // The base SetUp goes first, since the context and the inserts need its connection. The two
    // accounts differ in BeneServizio, "C" against "S", and the black list test depends on that.
    void SetUp() override
    {
        DbProva::SetUp();
        ctx = ContestoProva(conn, chiave);
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, BeneServizio) "
            "VALUES ('04', '01', '001', 'Merci', '1', 'C'), ('05', '01', '001', 'Servizi', '1', "
            "'S')"));
    }

    // The values are joined in the order of the column list, so the two must change together. The
    // call to arg covers just the fixed first part, where the line number fills both RigReg and
    // RigLiv, so a percent sign inside a value is left alone. numProt goes in unquoted as a
    // number, while numDoc is quoted as text.
    void Scrivi(const RigaDett &r)
    {
        const auto t = [](const char *v) {
            return v ? ggUtil().FormatSql(QString::fromUtf8(v), tiposql::Testo) : QStringLiteral("NULL");
        };
        const auto d = [](const char *v) {
            return v ? ggUtil().FormatSql(QString::fromUtf8(v), tiposql::Data) : QStringLiteral("NULL");
        };
        esegui(
            QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                           "MastroPartita, ContoPartita, Iva, Forzatura, PreProt, NumProt, DataProt, PreDoc, "
                           "NumDoc, DataDoc, CentroDiCosto, BlackList) VALUES (2026, 5, %1, %1, ")
                .arg(r.rig)
            + QStringList { t(r.tipoPartita), t(r.gruppo), t(r.mastro), t(r.conto), t(r.iva), t(r.forzatura),
                t(r.preProt), r.numProt ? QString::fromLatin1(r.numProt) : QStringLiteral("NULL"),
                d(r.dataProt), t(r.preDoc), t(r.numDoc), d(r.dataDoc), t(r.cdc), t(r.blackList) }
                  .join(QStringLiteral(", "))
            + QStringLiteral(")"));
    }

    // Null comes back as "<null>", so it cannot be mistaken for empty text. Columns whose name
    // starts with "Data" are printed as dd/MM/yyyy, the form used in the headers, so both engines
    // can be compared with the same text.
    QString Colonna(int32_t rig, const char *colonna)
    {
        const QVariant v
            = valore(QStringLiteral("SELECT %1 FROM MovPnDett WHERE Anno = 2026 AND NumReg = 5 AND "
                                    "RigReg = %2")
                         .arg(QLatin1String(colonna))
                         .arg(rig));
        if (v.isNull())
            return QStringLiteral("<null>");
        if (QLatin1String(colonna).startsWith(QLatin1String("Data")))
            return ggUtil().CData(v, true).toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString().trimmed();
    }

    // Year 2026 and number 5 must match the ones fixed in Scrivi and Colonna.
    MovimentoDaAggiornare Mov(const char *tipoDett = "F")
    {
        return { QStringLiteral("MovPnDett"), 2026, 5, QString::fromLatin1(tipoDett) };
    }

    MessaggiScriptati msg;
};

TEST_P(AggiornaRighe, ProtocolloSoloSulleRigheConIlVecchio)
{
    Scrivi({ 1, "2", nullptr, nullptr, nullptr, nullptr, nullptr, "A", "12", "10/03/2026" });
    Scrivi({ 2, "1", "05", "01", "001", "22", nullptr, "a", "12", "10/03/2026" });
    Scrivi({ 3, "1", "05", "01", "001", "22", nullptr, "A", "99", "10/03/2026" }); // changed by hand
    Scrivi({ 4, "1", "05", "01", "001", "22", nullptr, "A", "12", nullptr });
    ValoriTestata attuali = Base();
    attuali.preProt = u""_s;
    attuali.numProt = u"13"_s;
    attuali.dataProt = u"11/03/2026"_s;
    bool modif = false;
    ASSERT_TRUE(VerAggCambioProt(ctx, msg, Mov(), Base(), attuali, true, modif));
    EXPECT_TRUE(modif);
    for (int rig : { 1, 2 }) {
        // The emptied prefix is stored as Null, the state that an empty base value matches in
        // BaseVuotaTocccaSoloLeRigheNull.
        EXPECT_EQ(Colonna(rig, "PreProt"), u"<null>"_s) << rig;
        EXPECT_EQ(Colonna(rig, "NumProt"), u"13"_s) << rig;
        EXPECT_EQ(Colonna(rig, "DataProt"), u"11/03/2026"_s) << rig;
    }
    EXPECT_EQ(Colonna(3, "NumProt"), u"99"_s);
    EXPECT_EQ(Colonna(4, "NumProt"), u"12"_s);
    EXPECT_EQ(Colonna(4, "DataProt"), u"<null>"_s);
}

TEST_P(AggiornaRighe, BaseVuotaTocccaSoloLeRigheNull)
{
    Scrivi({ 1, "2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr });
    Scrivi({ 2, "1", "05", "01", "001", "22", nullptr, nullptr, nullptr, nullptr, "Y", "OLD", nullptr });
    ValoriTestata base;
    ValoriTestata attuali;
    attuali.preDoc = u"X"_s;
    attuali.numDoc = u"007"_s;
    attuali.dataDoc = u"08/03/2026"_s;
    bool modif = false;
    ASSERT_TRUE(VerAggCambioDoc(ctx, msg, Mov(), base, attuali, true, modif));
    EXPECT_EQ(Colonna(1, "NumDoc"), u"007"_s); // text: the leading zeros stay
    EXPECT_EQ(Colonna(1, "PreDoc"), u"X"_s);
    EXPECT_EQ(Colonna(1, "DataDoc"), u"08/03/2026"_s);
    EXPECT_EQ(Colonna(2, "NumDoc"), u"OLD"_s);
}

TEST_P(AggiornaRighe, FlagSpentoNonFaNulla)
{
    Scrivi({ 1, "1", "05", "01", "001", "22", nullptr, "A", "12", "10/03/2026" });
    ValoriTestata attuali = Base();
    attuali.numProt = u"50"_s;
    bool modif = false;
    // Having nothing to do counts as success: the result is true and modif stays false. A caller
    // that wants to know whether an update took place must look at modif.
    EXPECT_TRUE(VerAggCambioProt(ctx, msg, Mov(), Base(), attuali, false, modif));
    EXPECT_FALSE(modif);
    EXPECT_EQ(Colonna(1, "NumProt"), u"12"_s);
}

TEST_P(AggiornaRighe, CentroDiCostoSoloContiGeneraliNonAutomatici)
{
    Scrivi({ 1, "2", "02", "01", "201", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "CDC1" });
    Scrivi({ 2, "1", "05", "01", "001", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "cdc1" });
    Scrivi({ 3, "1", "06", "01", "001", nullptr, "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "CDC1" });
    Scrivi({ 4, "1", "05", "01", "001", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "ALTRO" });
    Scrivi({ 5, "1", "05", "01", "001", "22", "M", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "CDC1" });
    ValoriTestata attuali = Base();
    attuali.centroDiCosto = u""_s;
    bool modif = false;
    ASSERT_TRUE(VerAggCambioCDC(ctx, msg, Mov(), Base(), attuali, true, modif));
    EXPECT_EQ(Colonna(1, "CentroDiCosto"), u"CDC1"_s);
    EXPECT_EQ(Colonna(2, "CentroDiCosto"), u"<null>"_s);
    EXPECT_EQ(Colonna(3, "CentroDiCosto"), u"CDC1"_s);
    EXPECT_EQ(Colonna(4, "CentroDiCosto"), u"ALTRO"_s);
    EXPECT_EQ(Colonna(5, "CentroDiCosto"), u"<null>"_s);
}

TEST_P(AggiornaRighe, BlackListConIlPianoDeiConti)
{
    Scrivi({ 1, "2", "02", "01", "201", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "N" });
    // goods account: "N" whatever the header says
    Scrivi({ 2, "1", "04", "01", "001", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "S" });
    Scrivi({ 3, "1", "05", "01", "001", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "N" });
    Scrivi({ 4, "1", "05", "01", "001", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, "N" });
    Scrivi({ 5, "1", "05", "01", "001", "22", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "N" });
    // an account missing from the chart is not touched
    Scrivi({ 6, "1", "09", "09", "009", "22", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "N" });
    ValoriTestata attuali = Base();
    attuali.blackList = u"S"_s;
    bool modif = false;
    EXPECT_TRUE(VerAggCambioBlackList(ctx, msg, Mov("D"), attuali, true, modif));
    EXPECT_FALSE(modif);
    EXPECT_EQ(Colonna(3, "BlackList"), u"N"_s);
    ASSERT_TRUE(VerAggCambioBlackList(ctx, msg, Mov(), attuali, true, modif));
    EXPECT_TRUE(modif);
    const std::vector<const char *> attesi { "N", "N", "S", "N", "N", "N" };
    for (int rig = 1; rig <= 6; ++rig)
        EXPECT_EQ(Colonna(rig, "BlackList"), QString::fromLatin1(attesi[rig - 1])) << rig;
}

TEST_P(AggiornaRighe, TabellaSconosciutaMostraLErrore)
{
    MovimentoDaAggiornare mov = Mov();
    mov.tabellaDett = QStringLiteral("Altro");
    ValoriTestata attuali = Base();
    attuali.numDoc = u"Z"_s;
    bool modif = false;
    // A failed update gives false and shows one message, and modif stays false. No exception
    // reaches the caller.
    EXPECT_FALSE(VerAggCambioDoc(ctx, msg, mov, Base(), attuali, true, modif));
    EXPECT_FALSE(modif);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

INSTANTIATE_TEST_SUITE_P(Motori, AggiornaRighe, PN_MOTORI_DB);

} // namespace
