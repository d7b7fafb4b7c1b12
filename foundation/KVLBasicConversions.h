// Placeholder until its helpers land.
#pragma once
