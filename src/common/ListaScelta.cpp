#include "common/ListaScelta.h"

#include "common/ProteggiEvento.h"
#include "kit/ui/AdattaColonne.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace pn {

void CampiMovimentoLista(
    QGridLayout *g, QWidget *padre, MatriceControlli<QLineEdit> &txt, MatriceControlli<QLabel> &lab)
{
    g->addWidget(new QLabel(QStringLiteral("Numero Reg.:"), padre), 0, 0);
    g->addWidget(txt.Aggiungi(120, new QLineEdit(padre)), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Del:"), padre), 0, 2);
    g->addWidget(txt.Aggiungi(130, new QLineEdit(padre)), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Causale:"), padre), 1, 0);
    g->addWidget(txt.Aggiungi(140, new QLineEdit(padre)), 1, 1);
    g->addWidget(lab.Aggiungi(140, new QLabel(padre)), 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Protocollo:"), padre), 2, 0);
    g->addWidget(lab.Aggiungi(150, new QLabel(padre)), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Documento:"), padre), 2, 2);
    g->addWidget(lab.Aggiungi(160, new QLabel(padre)), 2, 3);
}

QTableView *GrigliaSceltaLista(QWidget *padre, QVBoxLayout *layout, const std::function<void()> &scelta)
{
    auto *griglia = new QTableView(padre);
    TieniColonneAdattate(*griglia);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(griglia, 1);
    QObject::connect(griglia, &QTableView::doubleClicked, padre, [scelta] { ProteggiEvento(scelta); });
    return griglia;
}

} // namespace pn
