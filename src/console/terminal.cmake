# terminal backend
