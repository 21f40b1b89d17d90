#pragma once

// The account tree (action "کدهای حسابداری - درختي") and the editors it opens as sub-documents.
void registerAccountTree();
