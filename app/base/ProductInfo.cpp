/*
 * Keeps the running product's name in a function-local static; it holds the NC product's name
 * until SetProductName replaces it.
 */
#include "app/base/ProductInfo.h"

namespace {
QString& ProductNameSlot() {
  static QString name = QStringLiteral("Pilvo Nc Viewer");
  return name;
}
}  // namespace

void SetProductName(const QString& name) { ProductNameSlot() = name; }
QString GetProductName() { return ProductNameSlot(); }
bool IsNcProduct() { return GetProductName() == QStringLiteral("Pilvo Nc Viewer"); }
