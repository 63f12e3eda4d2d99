#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The header values that an entry's lines repeat or that decide its due dates, as the header
// boxes show them (text, exactly as shown).
struct ValoriTestata
{
    QString preProt, numProt, dataProt; // txt(70), txt(80), txt(90)
    QString preDoc, numDoc, dataDoc; // txt(110), txt(120), txt(130)
    QString centroDiCosto; // txt(220)
    QString blackList; // txt(280)
    QString cambio; // txt(210)
    QString pagamento; // txt(180)
    QString cig, cup; // txt(1410), txt(1420)
};

// What the save of a shown entry is to carry into its lines and due dates.
struct CambiTestata
{
    bool mbAggCambioProt = false;
    bool mbAggCambioDoc = false;
    bool mbAggCambioCDC = false;
    bool mbAggCambioBlackList = false;
    // 0: the due dates only follow protocol and document; 1: the payment condition was removed;
    // 2: the due dates are to be made again
    int16_t miAggScad = 0;
};

// The base values to keep: the shown ones after an insert (`pbDopoIns`) or in any mode but
// inserting (2); all blank while inserting, so that a new entry compares with nothing.
ValoriTestata SalDatiBase(bool pbDopoIns, int16_t piModo, const ValoriTestata &mostrati);

// The comparison made while a shown entry is saved: asks the operator whether the lines follow a
// changed protocol, document, cost centre or black-list flag (an entry with invoice lines,
// `psTipoDett` "F", takes protocol and document without asking) and tells what becomes of the
// due dates. Only button 1 of a question sets its flag. Writes nothing.
CambiTestata ConfrontaTestata(
    SinkMessaggi &msg, const ValoriTestata &base, const ValoriTestata &attuali, const QString &psTipoDett);

// 2 when the exchange rate's text changed (without regard to case), else 0.
int16_t CambiatoMov(const ValoriTestata &base, const ValoriTestata &attuali);

// The entry whose lines follow the header: the archive's lines table (`MovPnDett`,
// `MovPnDettFitt`, `MovPnDettFatt`), its key and the kind of its lines.
struct MovimentoDaAggiornare
{
    QString tabellaDett;
    int16_t anno = 0;
    int32_t numReg = 0;
    QString tipoDett;
};

// The four updates of the lines after the header row of a shown entry was written, inside the
// save's unit of work. Each does nothing and answers True when its flag is clear; otherwise it
// updates the lines that still carry the old header values (a blank old value matches only Null
// columns; a blank new value is written as Null), sets `pbModifDett` and answers True. A failure
// is shown and answers False, with nothing changed.
bool VerAggCambioProt(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett);
bool VerAggCambioDoc(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett);
// Only general-account lines ("1") that are not automatic VAT lines.
bool VerAggCambioCDC(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &base, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett);
// Only for invoice lines: every line after line 1 with a VAT code, not an automatic VAT line and
// whose account is in the chart takes the header's flag, or "N" for a goods account
// (`BeneServizio` "C").
bool VerAggCambioBlackList(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaAggiornare &mov,
    const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett);

// A cost centre the operator had an entry's lines follow while its lines were not in the books but
// among the working rows its interrupted insert left (`tabellaApp`): from `da` to `a`.
struct CentroDiCostoInLavoro
{
    QString tabellaApp;
    int16_t anno = 0;
    int32_t numReg = 0;
    QString da, a;
};
// Those working rows follow it as VerAggCambioCDC has the lines in the books follow it, inside
// the caller's unit of work. Errors are raised.
void AggCambioCDCInLavoro(const Contesto &ctx, const CentroDiCostoInLavoro &c);

} // namespace pn
