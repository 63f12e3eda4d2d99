/*
 * Registers the header's columns with the page-command component and works out what a new header
 * starts with. The registrations stand in one constant table, where each row names a box, a column
 * and the kind of default it takes. PredefinitiNuovaTestata turns the working date into a year and
 * a date text; RegistraCampiTestata walks the table and swaps each kind for these or for the row's
 * own text. SalvaTestata reads boxes by the same index numbers and reports refused columns by the
 * same names, so a change here must be matched there.
 */
#include "header/RecordTestata.h"

#include "kit/ui/PaginaComandi.h"

#include <QWidget>

namespace pn {

namespace {

// An invalid date gives an empty text, so the box starts blank; 5 March 2024 gives 05/03/2024.
QString testoData(const QDate &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The texts are plain character pointers, which lets the table be constexpr. They are read with
// fromLatin1, so an accented letter stored as UTF-8 would come out garbled.
struct RigaRegistrazione
{
    // The number given to txt(), not a position: rows are registered as they stand in the table,
    // 20 and 30 before 10.
    int indice;
    const char *colonna;
    const char *descrizione;
    // Set to 1 on Anno and NumReg, the pair by which the grid's statement joins lines and header.
    int16_t chiave;
    const char *operatore;
    // The year and date are known only at run time, so the row holds the kind and the loop fetches
    // the text.
    enum Predefinito { Nessuno, Anno, Data, Testo } predefinito;
    const char *testoPredefinito;
    double lunghezza;
    // Handed on unchanged: 1 on NumReg, -1 on DataReg, Causale, DataProt, Moneta and Cambio, 0 on
    // the others.
    int16_t obbligo;
    const char *formato;
};

// The header's registrations, in their order.
constexpr RigaRegistrazione Registrazioni[] = {
    { 20, "Anno", "Anno", 1, "=", RigaRegistrazione::Anno, "", 0, 0, "" },
    { 30, "DataReg", "data registrazione", 0, "=", RigaRegistrazione::Data, "", 0, -1, "" },
    { 10, "NumReg", "Numero Movimento", 1, "=", RigaRegistrazione::Nessuno, "", 6, 1, "0" },
    { 40, "Causale", "Causale Contabile", 0, "=", RigaRegistrazione::Nessuno, "", 0, -1, "" },
    { 55, "DescrCausale", "Descr. Causale Contabile", 0, "like*", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 60, "InValuta", "InValuta", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 70, "PreProt", "Prefisso Protocollo", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 80, "NumProt", "Numero Protocollo", 0, "=", RigaRegistrazione::Nessuno, "", 6, 0, "#" },
    { 90, "DataProt", "Data Protocollo", 0, "=", RigaRegistrazione::Data, "", 0, -1, "" },
    { 100, "DescrAgg", "Descr. Aggiuntiva", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 110, "PreDoc", "Prefisso Documento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 120, "NumDoc", "Numero Documento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 130, "DataDoc", "Data Documento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 140, "DescrLib", "Descr. Testata", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 160, "PeriodoIva", "PeriodoIva", 0, "=", RigaRegistrazione::Nessuno, "", 2, 0, "#" },
    { 170, "AnnoIva", "AnnoIva", 0, "=", RigaRegistrazione::Nessuno, "", 4, 0, "#" },
    { 180, "Pagamento", "Pagamento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 190, "DatiIntraCee", "DatiIntraCee", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 200, "Moneta", "Moneta", 0, "=", RigaRegistrazione::Nessuno, "", 0, -1, "" },
    { 210, "Cambio", "Cambio", 0, "=", RigaRegistrazione::Nessuno, "", -14.6, -1, "#,###.^^^^^^" },
    { 220, "CentroDiCosto", "CentroDiCosto", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 250, "StatoGio", "StatoGiornale", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 260, "StatoIva", "StatoIva", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 270, "DataScad", "Data Scadenza", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 245, "Trasferito", "Trasferito", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 285, "RifAnniPrec", "Periodo di riferimento per nota di variazione", 0, "=", RigaRegistrazione::Testo,
        "N", 0, 0, "" },
    { 280, "BlackList", "Relativo a paesi in Black List", 0, "=", RigaRegistrazione::Testo, "N", 0, 0, "" },
    { 310, "OperazRilev", "Operazione rilevante ai fini IVA", 0, "=", RigaRegistrazione::Testo, "N", 0, 0,
        "" },
    { 1400, "Contratto", "", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 1410, "CIG", "", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 1420, "CUP", "", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 290, "DocCollegato", "", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 320, "AnnoFat", "Anno Fattura", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 330, "NumRifFat", "Numeri Riferimento Fattura", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 1430, "PreDocOrig", "Prefisso Documento Riferimento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0,
        "" },
    { 1440, "NumDocOrig", "Numero Documento Riferimento", 0, "=", RigaRegistrazione::Nessuno, "", 12, 0, "" },
    { 1450, "DataDocOrig", "Data Documento Riferimento", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 340, "IvaPerCassa", "Iva per cassa", 0, "=", RigaRegistrazione::Testo, "N", 0, 0, "" },
    { 350, "DataIncasso", "Data Incasso", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 192, "XmlAnno", "Anno fattura passiva", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "#" },
    { 194, "XmlNumRif", "Nr. riferimento fattura passiva", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0,
        "#" },
    { 182, "FEDataRicSdi", "Data Ricezione SDI", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0, "" },
    { 184, "FEidentificativoSdi", "Num. identificativo SDI", 0, "=", RigaRegistrazione::Nessuno, "", 0, 0,
        "" },
};

} // namespace

PredefinitiTestata PredefinitiNuovaTestata(const FunzioneAnnoDaData &annoDaData, const QDate &dataLavoro,
    int16_t annoCorr, const QDate &dataInizCont, const QDate &dataFineCont)
{
    int16_t anno = -1;
    const int16_t codice = annoDaData(dataLavoro, anno);
    PredefinitiTestata p;
    if (codice == 0) {
        p.anno = QString::number(anno);
        p.data = testoData(dataLavoro);
    } else {
        p.anno = QString::number(annoCorr);
        // Only code 5 leads to the last day; any other non-zero code falls back to the first. With
        // annoCorr 2025 and dataFineCont 31/12/2025, code 5 gives "2025" and "31/12/2025".
        p.data = testoData(codice == 5 ? dataFineCont : dataInizCont);
    }
    // Keeps the year read for the working date even where the box got annoCorr, so the list filter
    // and the new header can start on different years. If the reader does not set it, it stays -1.
    p.annoLista = anno;
    return p;
}

void RegistraCampiTestata(
    PaginaComandi &pagina, const std::function<QWidget *(int)> &txt, const PredefinitiTestata &predefiniti)
{
    for (const RigaRegistrazione &r : Registrazioni) {
        // Declared inside the loop so that a Nessuno row passes an empty default, not the one of
        // the row before.
        QString predefinito;
        switch (r.predefinito) {
        case RigaRegistrazione::Anno:
            predefinito = predefiniti.anno;
            break;
        case RigaRegistrazione::Data:
            predefinito = predefiniti.data;
            break;
        case RigaRegistrazione::Testo:
            predefinito = QString::fromLatin1(r.testoPredefinito);
            break;
        case RigaRegistrazione::Nessuno:
            break;
        }
        // The arguments do not follow the order of the row's fields: the operator, which stands
        // before the default there, goes last here.
        pagina.DefinisciCampo(QString::fromLatin1(r.colonna), txt(r.indice),
            QString::fromLatin1(r.descrizione), r.chiave, predefinito, r.lunghezza, r.obbligo,
            QString::fromLatin1(r.formato), QString::fromLatin1(r.operatore));
    }
    // 10 is the index of the NumReg row and IndPrimoCampoTestata that of DataReg; renumbering
    // either row means changing these too.
    pagina.ImpostaCampoChiave(txt(10));
    pagina.ImpostaCampoData(txt(IndPrimoCampoTestata));
}

} // namespace pn
