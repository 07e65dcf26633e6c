#pragma once
// Drives a dataset through a short script, so that test tables can list what a clerk does:
// "edit;MC=总办;post", "next;insert;cancel", "by:3", "rec:10". Unknown steps throw std::invalid_argument.
#include <QString>

class ClientDataset;

namespace DatasetScript {
void run(ClientDataset &dataset, const QString &script);
// Kinds of the pending changes in order: "U,I,D".
QString changeKinds(const ClientDataset &dataset);
}
