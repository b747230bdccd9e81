// The empty board the kstv-boardtool commands that read nets fill: a layer
// table of its own, a design using it, a canvas on the design and a context
// naming all three, as the board editor hands them to the net readers.
#pragma once

#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"

struct BoardToolBoard {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;

  BoardToolBoard() {
    design.SetLayerTable(&table);
    canvas.design = &design;
    ctx.layers = &table;
    ctx.design = &design;
    ctx.canvas = &canvas;
  }
  // The context points into the board itself.
  BoardToolBoard(const BoardToolBoard&) = delete;
  BoardToolBoard& operator=(const BoardToolBoard&) = delete;
};

// While it lives, the board's own environment is the current one, so that
// what a command prints or draws takes the board's settings (its unit).
struct EnvironmentInForce {
  explicit EnvironmentInForce(PCBEnvironment* env) : previous(PCBEnvironment::SetCurrent(env)) {}
  ~EnvironmentInForce() { PCBEnvironment::SetCurrent(previous); }
  EnvironmentInForce(const EnvironmentInForce&) = delete;
  EnvironmentInForce& operator=(const EnvironmentInForce&) = delete;
  PCBEnvironment* previous;
};
