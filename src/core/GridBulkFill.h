#pragma once

#include "core/GridModel.h"

// Fills a grid as one bulk update, ended however the fill ends, so a throwing formatter leaves a
// usable model.
class GridBulkFill
{
public:
    explicit GridBulkFill(GridModel& grid) : m_grid(grid) { m_grid.beginBulk(); }
    ~GridBulkFill() { m_grid.endBulk(); }
    GridBulkFill(const GridBulkFill&) = delete;
    GridBulkFill& operator=(const GridBulkFill&) = delete;

private:
    GridModel& m_grid;
};
