#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace pn {

struct Contesto;
class Finestra;
class FrmCompetenza;

// The entry's data a line editor shows in its child windows.
struct TestataRiga
{
    QString numReg, dataReg, causale, labCausale;
};

// The fields of the current line that the accrual dialog reads and, on confirmation, writes:
// the same in both line editors but for the amount and the total.
struct CampiCompetenzaRiga
{
    QPointer<QLineEdit> anno; // txt(125)
    QPointer<QLineEdit> conto; // txt(20)
    QPointer<QLabel> contoDesc; // lab(20)
    QPointer<QLineEdit> importo; // the management-currency amount: txt(60), the invoice's txt(90)
    QPointer<QLabel> totale; // total debit lab(250), the invoice's document total lab(270)
    bool fattura = false;
    QPointer<QLineEdit> tipo; // txt(119) CompGiornMens
    QPointer<QLineEdit> dataDa; // txt(117) DataCompDa
    QPointer<QLineEdit> dataA; // txt(118) DataCompA
};

// The accrual dialog of a line editor, shared by both editors: MostraCompetenza opens it on the
// current line while no other child window is open (the editor's `oiInDett` becomes 3, the editor
// is disabled), and DopoCompetenza, run when it unloads, writes the kind and dates back when they
// were confirmed, enables the editor again, releases the dialog and frees `oiInDett` (-1).
class CompetenzaRiga
{
public:
    CompetenzaRiga();
    ~CompetenzaRiga();

    // `compGiornMens` is the default kind of the line's account. `dopo` is the editor's
    // DopoCompetenza.
    void MostraCompetenza(const Contesto &ctx, Finestra &editor, int16_t &oiInDett,
        const CampiCompetenzaRiga &campi, const TestataRiga &testata, const QString &compGiornMens,
        std::function<void()> dopo);
    void DopoCompetenza(Finestra &editor, int16_t &oiInDett);

    FrmCompetenza *Dialogo() const { return mfrmCompetenza.get(); }

private:
    std::unique_ptr<FrmCompetenza> mfrmCompetenza;
    CampiCompetenzaRiga campi_;
};

} // namespace pn
