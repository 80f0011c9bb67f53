// The two baskets.
#pragma once

class t_Basket {
 public:
  void Update() {}
};
extern t_Basket Basket;
