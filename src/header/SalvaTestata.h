#pragma once

#include "kit/ui/PaginaComandi.h"
#include "store/ControlliTestata.h"
#include "store/PropagaTestata.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace pn {

class Transazione;
class AvvisiDopoUnita;
class frmPNTest;
struct Contesto;
class SinkMessaggi;

// The steps of a save that write the entry's lines and due dates after its header row. The
// window uses the engines; a test may put a step of its own in place of one.
struct PassiSalvaTestata
{
    std::function<bool(const MovimentoDaAggiornare &, const ValoriTestata &base, const ValoriTestata &attuali,
        bool pbAgg, bool &pbModifDett)>
        VerAggCambioProt, VerAggCambioDoc, VerAggCambioCDC;
    std::function<bool(
        const MovimentoDaAggiornare &, const ValoriTestata &attuali, bool pbAgg, bool &pbModifDett)>
        VerAggCambioBlackList;
    std::function<bool()> AggScadenze;
};

// The header's side of the checks before a write and of the save: the search for a new entry
// (operation 3), the checks of the entry (4) and of its protocol, document and due dates (7),
// the comparison with the values as read (27), the save (12) with its number, protocol and unit
// of work, and each write of the row (25) with the retry on a number another user took first.
//
// A save is one unit of work: the registration and protocol numbers drawn, the header row (with
// the lock of a new entry), the lines and the due dates that follow it are committed together or
// not at all; its notices are shown after it. A database in use by another user is waited for.
// The lock that a changed exchange rate needs is taken before the unit of work begins and given
// back when the save fails; the lines are recomputed only after a committed save.
class SalvaTestata
{
public:
    explicit SalvaTestata(frmPNTest &finestra);
    ~SalvaTestata();
    SalvaTestata(const SalvaTestata &) = delete;
    SalvaTestata &operator=(const SalvaTestata &) = delete;

    // The component's callbacks that this object answers; `gestita` false for any other.
    QVariant Prima(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray, bool &gestita);
    QVariant Dopo(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray, bool &gestita);

    // The next registration number of the entry's year, written into the number box.
    int32_t RicUltNum();

    // The values the entry was shown with (after a record is shown, or a save).
    void SalDatiBase(bool pbDopoIns);
    // The header's boxes as the line and due-date updates read them.
    ValoriTestata ValoriMostrati() const;
    // The header's dates and numbers as the limits of the books are checked on them.
    LimitiTestata LimitiMostrati() const;

    // Filled by the counterpart's decode: its country and whether it takes foreign currency.
    QString msStato, msSiValuta;
    // The write attempt of a new header, from 1 to 10.
    int16_t miTentativi = 1;
    // What the save of a shown entry carries into its lines and due dates.
    CambiTestata oCambi;
    ValoriTestata oBase;
    bool pbModifDett = false;
    // The steps after the write; empty ones use the engines.
    PassiSalvaTestata oPassi;

private:
    QVariant ricerca();
    QVariant controlloRecord(QVariant &pvRit, QVariantList &pvArray);
    QVariant controlloDati(QVariant &pvRit);
    QVariant confronta();
    QVariant primaSalva(QVariant &pvRit);
    QVariant dopoSalva(QVariant &pvRit, QVariantList &pvArray);
    QVariant dopoScriviRiga(QVariant &pvRit, QVariantList &pvArray);
    bool aggiornaDopoScrittura();
    // Takes the lock of a new entry (step "0") inside the save's unit of work; false, with the
    // reason kept for after the rollback, when someone holds it.
    bool bloccaNuovo();
    // Commits or rolls back the save's unit of work, then shows the notices it kept.
    void fineSalva(bool confermata);
    // The cost centre the save just had the entry's lines follow, kept for its hand-over.
    void centroDiCostoInLavoro();
    // A notice of the save, shown once its unit of work is over.
    void avvisa(const QString &testo);
    // Where the engines run inside the save tell the operator: kept until the unit is over.
    SinkMessaggi &messaggiUnita();
    // Refuses the write on a column, whose box the component then enters; the reason, when there
    // is one, stays in the status bar.
    QVariant rifiutaSu(
        QVariant &pvRit, QVariantList &pvArray, const QString &colonna, const QString &stato = {});
    MovimentoDaAggiornare movimento() const;
    int16_t modo() const;
    QString testo(int indice) const;

    frmPNTest &f_;
    std::unique_ptr<Transazione> trans_;
    bool numerataQui_ = false; // the save gave the entry its number
    bool bloccoQui_ = false; // the save took the lock for a changed rate
    bool bloccoNuovo_ = false; // the save took the lock of a new entry
    int miAttese = 0; // pauses made while the header's row was held by another user
    std::unique_ptr<AvvisiDopoUnita> avvisi_; // the notices of the open unit of work
};

} // namespace pn
