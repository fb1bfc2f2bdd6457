// Supervisor: process start, global control block, start-up and shut-down, images and vectors, return codes: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
