// The header record: the columns registered with the page-command component in their order,
// and the defaults of year and dates from the fiscal-year reading of the working date.

#include "header/RecordTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "support/MessaggiScriptati.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>

namespace pn::test {
namespace {

struct Attesa
{
    // Number of the box bound to the column, used to look the widget up in txt. It does not give
    // the order: 10 comes third, after 20 and 30.
    int indice;
    const char *colonna;
    const char *descrizione;
    int chiave;
    // True when the search must match the beginning of the value, false when it must match the
    // whole of it.
    bool prefisso;
    const char *predefinito;
    // Compared exactly, sign and decimals included: Cambio expects -14.6.
    double lunghezza;
    int obbligo;
    const char *formato;
};

// Part of the header's registrations as the operator meets them: every key, obligation,
// default, length, format and search operator.
const Attesa Registrazioni[] = {
    { 20, "Anno", "Anno", 1, false, "2025", 0, 0, "" },
    { 30, "DataReg", "data registrazione", 0, false, "31/12/2025", 0, -1, "" },
    { 10, "NumReg", "Numero Movimento", 1, false, "", 6, 1, "0" },
    { 40, "Causale", "Causale Contabile", 0, false, "", 0, -1, "" },
    { 55, "DescrCausale", "Descr. Causale Contabile", 0, true, "", 0, 0, "" },
    { 60, "InValuta", "InValuta", 0, false, "", 0, 0, "" },
    { 70, "PreProt", "Prefisso Protocollo", 0, false, "", 0, 0, "" },
    { 80, "NumProt", "Numero Protocollo", 0, false, "", 6, 0, "#" },
    { 90, "DataProt", "Data Protocollo", 0, false, "31/12/2025", 0, -1, "" },
    { 100, "DescrAgg", "Descr. Aggiuntiva", 0, false, "", 0, 0, "" },
    { 110, "PreDoc", "Prefisso Documento", 0, false, "", 0, 0, "" },
    { 120, "NumDoc", "Numero Documento", 0, false, "", 0, 0, "" },
    { 130, "DataDoc", "Data Documento", 0, false, "", 0, 0, "" },
    { 140, "DescrLib", "Descr. Testata", 0, false, "", 0, 0, "" },
    { 160, "PeriodoIva", "PeriodoIva", 0, false, "", 2, 0, "#" },
    { 170, "AnnoIva", "AnnoIva", 0, false, "", 4, 0, "#" },
    { 180, "Pagamento", "Pagamento", 0, false, "", 0, 0, "" },
    { 190, "DatiIntraCee", "DatiIntraCee", 0, false, "", 0, 0, "" },
    { 200, "Moneta", "Moneta", 0, false, "", 0, -1, "" },
    { 210, "Cambio", "Cambio", 0, false, "", -14.6, -1, "#,###.^^^^^^" },
    { 220, "CentroDiCosto", "CentroDiCosto", 0, false, "", 0, 0, "" },
    { 250, "StatoGio", "StatoGiornale", 0, false, "", 0, 0, "" },
    { 260, "StatoIva", "StatoIva", 0, false, "", 0, 0, "" },
    { 270, "DataScad", "Data Scadenza", 0, false, "", 0, 0, "" },
    { 245, "Trasferito", "Trasferito", 0, false, "", 0, 0, "" },
    { 285, "RifAnniPrec", "Periodo di riferimento per nota di variazione", 0, false, "N", 0, 0, "" },
    { 280, "BlackList", "Relativo a paesi in Black List", 0, false, "N", 0, 0, "" },
    { 310, "OperazRilev", "Operazione rilevante ai fini IVA", 0, false, "N", 0, 0, "" },
    { 1400, "Contratto", "", 0, false, "", 0, 0, "" },
    { 1410, "CIG", "", 0, false, "", 0, 0, "" },
    { 1420, "CUP", "", 0, false, "", 0, 0, "" },
    { 290, "DocCollegato", "", 0, false, "", 0, 0, "" },
    { 320, "AnnoFat", "Anno Fattura", 0, false, "", 0, 0, "" },
    { 330, "NumRifFat", "Numeri Riferimento Fattura", 0, false, "", 0, 0, "" },
    { 1430, "PreDocOrig", "Prefisso Documento Riferimento", 0, false, "", 0, 0, "" },
    { 1440, "NumDocOrig", "Numero Documento Riferimento", 0, false, "", 12, 0, "" },
    { 1450, "DataDocOrig", "Data Documento Riferimento", 0, false, "", 0, 0, "" },
    { 340, "IvaPerCassa", "Iva per cassa", 0, false, "N", 0, 0, "" },
    { 350, "DataIncasso", "Data Incasso", 0, false, "", 0, 0, "" },
    { 192, "XmlAnno", "Anno fattura passiva", 0, false, "", 0, 0, "#" },
    { 194, "XmlNumRif", "Nr. riferimento fattura passiva", 0, false, "", 0, 0, "#" },
    { 182, "FEDataRicSdi", "Data Ricezione SDI", 0, false, "", 0, 0, "" },
    { 184, "FEidentificativoSdi", "Num. identificativo SDI", 0, false, "", 0, 0, "" },
};

// Gives the registration real line edits without the header window, so what reaches the page
// component can be compared box by box.
class CampiTestata : public ::testing::Test
{
protected:
    // Parent of every box, so it deletes them. Being declared first it is destroyed last, and the
    // boxes that pagina points to outlive it.
    QWidget finestra;
    std::map<int, QLineEdit *> txt;
    MessaggiScriptati messaggi;
    // Built on messaggi, which therefore has to be declared before it.
    PaginaComandi pagina { messaggi };

    // Makes the box the first time its number is asked for and returns the same one afterwards.
    // The map thus records which numbers were requested, and a second registration meets the same
    // widgets.
    QWidget *casella(int i)
    {
        // A reference into the map: a new number inserts a null pointer here, and the assignment
        // below fills that same entry.
        auto &e = txt[i];
        if (!e)
            e = new QLineEdit(&finestra);
        return e;
    }
};

TEST_F(CampiTestata, QuarantatreColonneNellOrdineFisso)
{
    // The table is set before the columns are registered, here and in the test of the other
    // archives.
    pagina.ImpostaTabella(QStringLiteral("MovPNTes"));
    RegistraCampiTestata(
        pagina, [this](int i) { return casella(i); },
        PredefinitiTestata { QStringLiteral("2025"), QStringLiteral("31/12/2025"), 2026 });
    const auto &campi = pagina.CampiPagina();
    // Fatal, because the loop takes its expectations by the same index: with more fields than rows
    // it would read past the end of Registrazioni.
    ASSERT_EQ(campi.size(), std::size(Registrazioni));
    for (size_t i = 0; i < campi.size(); ++i) {
        const Attesa &a = Registrazioni[i];
        const CampoPagina &c = *campi[i];
        // Adds the column's name to each failure inside the loop, which would otherwise report
        // only the line of the check.
        SCOPED_TRACE(a.colonna);
        // at() throws if the number was never requested, so a wrong box number cannot pass as a
        // null control.
        EXPECT_EQ(c.controllo, txt.at(a.indice));
        EXPECT_EQ(c.colonna, QString::fromLatin1(a.colonna));
        EXPECT_EQ(c.descrizione, QString::fromLatin1(a.descrizione));
        EXPECT_EQ(c.chiave, a.chiave);
        EXPECT_EQ(c.operatore, a.prefisso ? OperatoreRicerca::Inizia : OperatoreRicerca::Uguale);
        // The year passed in is 2025 and the list year 2026, so the "2025" expected for Anno shows
        // that the default comes from the former.
        EXPECT_EQ(c.predefinito, QString::fromLatin1(a.predefinito));
        EXPECT_EQ(c.lunghezza, a.lunghezza);
        EXPECT_EQ(c.oiObblig, a.obbligo);
        EXPECT_EQ(c.formato, QString::fromLatin1(a.formato));
    }
    // The number box receives new numbers, the registration date opens the data.
    EXPECT_EQ(IndPrimoCampoTestata, 30);
    // 43 distinct numbers for 43 columns: no two columns share a box.
    EXPECT_EQ(txt.size(), 43u);
}

TEST_F(CampiTestata, OgniArchivioRegistraLeStesseColonne)
{
    // The same page is registered twice. Still finding 43 fields on the second pass, and not 86,
    // shows that a new table starts from an empty list.
    for (const char *t : { "MovPnTesFitt", "MovPnTesFatt" }) {
        pagina.ImpostaTabella(QString::fromLatin1(t));
        RegistraCampiTestata(
            pagina, [this](int i) { return casella(i); }, PredefinitiTestata {});
        EXPECT_EQ(pagina.CampiPagina().size(), 43u) << t;
    }
}

struct CasoPredefiniti
{
    const char *nome;
    QDate dataLavoro;
    int16_t codice; // what the fiscal-year reading answers
    // Written into the reading's output argument, whatever code it returns.
    int16_t annoDellaData;
    const char *anno;
    const char *data;
    // Year expected for the list. It is the year of the working date even where the entry's own
    // year falls back to the current one.
    int16_t annoLista;
};

class PredefinitiTestataTest : public ::testing::TestWithParam<CasoPredefiniti>
{
};

TEST_P(PredefinitiTestataTest, AnnoEDateDiUnaNuovaRegistrazione)
{
    const CasoPredefiniti &c = GetParam();
    std::vector<std::pair<QDate, int16_t>> chiamate;
    const FunzioneAnnoDaData annoDaData = [&](const QDate &d, int16_t &anno) {
        // Recorded before anno is overwritten, since the value that came in is part of what is
        // checked.
        chiamate.emplace_back(d, anno);
        anno = c.annoDellaData;
        return c.codice;
    };
    // The current year is 2026, from 1 January to 31 December; the cases place the working date
    // inside it, before it and after it.
    const PredefinitiTestata p
        = PredefinitiNuovaTestata(annoDaData, c.dataLavoro, 2026, QDate(2026, 1, 1), QDate(2026, 12, 31));
    // Asked once, for the working date, with -1 so that the year is always worked out.
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].first, c.dataLavoro);
    EXPECT_EQ(chiamate[0].second, -1);
    EXPECT_EQ(p.anno, QString::fromLatin1(c.anno));
    EXPECT_EQ(p.data, QString::fromLatin1(c.data));
    EXPECT_EQ(p.annoLista, c.annoLista);
}

// Code 0 keeps the date and its year, even for 2025. Code 5 falls back to the last day of 2026 and
// code 4 to the first: 10/01/2027 gives year 2026 and 31/12/2026, yet the list year stays 2027.
INSTANTIATE_TEST_SUITE_P(Casi, PredefinitiTestataTest,
    ::testing::Values(
        CasoPredefiniti { "DentroLAnnoCorrente", QDate(2026, 3, 15), 0, 2026, "2026", "15/03/2026", 2026 },
        CasoPredefiniti {
            "NellAnnoPrecedenteAperto", QDate(2025, 11, 2), 0, 2025, "2025", "02/11/2025", 2025 },
        CasoPredefiniti { "DopoLaFineDellAnno", QDate(2027, 1, 10), 5, 2027, "2026", "31/12/2026", 2027 },
        CasoPredefiniti { "PrimaDellInizio", QDate(2024, 6, 1), 4, 2024, "2026", "01/01/2026", 2024 }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn::test
